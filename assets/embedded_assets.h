// The pictures, sounds and font carried inside the executable, by file name ("Base.bmp").
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace tornello {

// Throws std::runtime_error naming the file when nothing of that name is embedded.
std::span<const std::byte> EmbeddedFile(std::string_view name);
std::vector<std::string_view> EmbeddedFileNames();

}  // namespace tornello
