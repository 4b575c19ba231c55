// A structural check of an NRG image's footer (its chunk list at the end of the file) before
// libcdio parses it: libcdio trusts the chunk lengths and track counts it finds there, so a
// damaged footer must be turned away first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tornello {

// What is wrong with the footer; nullopt when libcdio may parse it. `tail` holds the last
// bytes of the file (at most 4096 + 12), `fileSize` the whole file's size.
std::optional<std::string> NeroFooterFault(std::string_view tail, std::uint64_t fileSize);

// Reads the tail of the file and checks it; the fault, or nullopt.
std::optional<std::string> NeroImageFault(const std::filesystem::path& image);

}  // namespace tornello
