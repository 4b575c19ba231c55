// The colours of the catalogue: building the 256-entry colour table from the pictures, and
// finding the display-palette entry nearest to a colour.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/color_table.h"
#include "platform/picture_file.h"

namespace tornello {

// Starts with the sixteen fixed entries (the standard colours at 0..7 and 248..255) and gives
// every colour added the free entry with the lowest index; a colour already held is not added
// twice, and with no free entry left a colour is dropped.
class ColorTableBuilder {
 public:
  ColorTableBuilder();

  void Add(RgbQuad color);
  // An indexed picture adds the colour of each index that some pixel uses, in rising index
  // order; a picture of more than 8 bits per pixel adds nothing.
  void AddPicture(const IndexedBitmap& bitmap);
  // Entries held, the sixteen fixed ones included: 16..256.
  int UsedCount() const { return usedCount_; }
  bool Full() const { return usedCount_ == 256; }
  const ColorTable& Table() const { return table_; }

 private:
  ColorTable table_{};
  std::array<bool, 256> used_{};
  int usedCount_ = 0;
};

// The display-palette index (0..255) nearest to a colour: the smallest sum of squared
// differences of red, green and blue, the lowest index among equals. The reserved byte plays no
// part. Answers are kept per colour, so that each distinct colour is searched once.
class NearestColorMatcher {
 public:
  explicit NearestColorMatcher(const ColorTable& displayPalette) : palette_(displayPalette) {}

  std::uint8_t Nearest(RgbQuad color);

 private:
  ColorTable palette_;
  std::unordered_map<std::uint32_t, std::uint8_t> answers_;
};

}  // namespace tornello
