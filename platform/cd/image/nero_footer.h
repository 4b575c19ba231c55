// A structural check of an NRG image's footer (its chunk list at the end of the file) before
// libcdio parses it: libcdio trusts the chunk lengths and track counts it finds there, so a
// damaged footer must be turned away first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tornello {

// Where libcdio finds a track-at-once track's sectors: `sectors` from `lsn` on. It puts the
// tracks 150 sectors apart (the gap a track-at-once burn leaves), sectors the image does not
// hold and libcdio reads as nothing.
struct NeroExtent {
  std::int32_t lsn = 0;
  std::int32_t sectors = 0;
};

// What is wrong with the footer; nullopt when libcdio may parse it. `tail` holds the last
// bytes of the file (at most 4096 + 12), `fileSize` the whole file's size. Where `extents` is
// given it receives the track-at-once tracks' extents; it stays empty for a disc-at-once image,
// which libcdio reads straight through, gaps and all.
std::optional<std::string> NeroFooterFault(std::string_view tail, std::uint64_t fileSize,
                                           std::vector<NeroExtent>* extents = nullptr);

// Reads the tail of the file and checks it; the fault, or nullopt.
std::optional<std::string> NeroImageFault(const std::filesystem::path& image,
                                          std::vector<NeroExtent>* extents = nullptr);

}  // namespace tornello
