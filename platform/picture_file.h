// Decodes BMP files into plain indexed bitmaps: pixels as indices into the picture's own colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/color_table.h"

namespace tornello {

struct IndexedBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  ColorTable colors{};
  // width * height indices into colors, row 0 at the top.
  std::vector<std::uint8_t> pixels;
};

// Throws std::runtime_error naming the fault for anything that is not a readable BMP.
IndexedBitmap DecodeBmp(std::span<const std::byte> file);

}  // namespace tornello
