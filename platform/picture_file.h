// Decodes BMP files into plain indexed bitmaps: pixels as indices into the picture's own colours
// (or, for pictures of more than 8 bits per pixel, each pixel's own colour).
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
  // As stored in the file: 1, 4 or 8 for indexed pictures, 16, 24 or 32 for the others.
  int bitsPerPixel = 8;
  // Indexed pictures (8 bits or fewer): their colours, unused entries (0, 0, 0, 0).
  ColorTable colors{};
  // Indexed pictures: width * height indices into colors, row 0 at the top.
  std::vector<std::uint8_t> pixels;
  // Pictures of more than 8 bits per pixel: width * height colours (reserved byte 0), row 0 at
  // the top; colors and pixels then stay empty.
  std::vector<RgbQuad> truePixels;

  bool IsIndexed() const { return bitsPerPixel <= 8; }
};

// Throws std::runtime_error naming the fault for anything that is not a readable BMP.
IndexedBitmap DecodeBmp(std::span<const std::byte> file);

}  // namespace tornello
