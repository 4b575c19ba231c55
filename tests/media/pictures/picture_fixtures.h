// Small pictures and surfaces made in code for the catalogue's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/picture_catalogue_item.h"
#include "platform/color_table.h"
#include "platform/indexed_surface.h"
#include "platform/picture_file.h"

namespace tornello::test {

// A pixel value that differs from both neighbours in x and in y, kept in 10..239 so that it never
// equals the small values the tests use for backgrounds and keys.
inline std::uint8_t Texture(int x, int y) {
  return static_cast<std::uint8_t>(10 + (x * 31 + y * 17) % 230);
}

// A surface whose every pixel is Texture(x, y), with pixels where (x + y) % keyEvery == 0 set to
// key when keyEvery > 0.
inline IndexedSurface TexturedSurface(int width, int height, int keyEvery = 0,
                                      std::uint8_t key = 0) {
  IndexedSurface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool keyed = keyEvery > 0 && (x + y) % keyEvery == 0;
      surface.Set(x, y, keyed ? key : Texture(x, y));
    }
  }
  return surface;
}

// An 8-bit picture whose colour at index i is (i, 255 - i, i / 2) and whose pixels are
// Texture(x, y): its colours are distinct and each converts to itself through a palette holding
// them at the same indices.
inline IndexedBitmap TexturedBitmap(int width, int height) {
  IndexedBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  for (int i = 0; i < 256; ++i) {
    bitmap.colors[i] = Rgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i / 2));
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.pixels.push_back(Texture(x, y));
  }
  return bitmap;
}

// An 8-bit picture of the given rows of indices into colors.
inline IndexedBitmap BitmapOf(const std::vector<std::vector<std::uint8_t>>& rows,
                              const std::vector<RgbQuad>& colors) {
  IndexedBitmap bitmap;
  bitmap.height = static_cast<int>(rows.size());
  bitmap.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (std::size_t i = 0; i < colors.size(); ++i) bitmap.colors[i] = colors[i];
  for (const auto& row : rows) bitmap.pixels.insert(bitmap.pixels.end(), row.begin(), row.end());
  return bitmap;
}

// The palette that maps TexturedBitmap's colours onto their own indices.
inline ColorTable TexturedPalette() { return TexturedBitmap(1, 1).colors; }

inline TPictureCollectionItem Item(std::string name, IndexedBitmap picture, int patternWidth = 0,
                                   int patternHeight = 0, bool transparent = false,
                                   RgbQuad key = Rgb(0, 0, 0)) {
  TPictureCollectionItem item;
  item.Name = std::move(name);
  item.Picture = std::move(picture);
  item.PatternWidth = patternWidth;
  item.PatternHeight = patternHeight;
  item.Transparent = transparent;
  item.TransparentColor = key;
  return item;
}

}  // namespace tornello::test
