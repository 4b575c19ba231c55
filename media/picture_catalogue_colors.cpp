#include "media/picture_catalogue_colors.h"

namespace tornello {

ColorTableBuilder::ColorTableBuilder() {
  // Fixed whatever colours the display reserves, so that the table is the same everywhere.
  struct Fixed {
    int index;
    RgbQuad color;
  };
  static constexpr Fixed kFixed[] = {
      {0, Rgb(0, 0, 0)},         {1, Rgb(128, 0, 0)},     {2, Rgb(0, 128, 0)},
      {3, Rgb(128, 128, 0)},     {4, Rgb(0, 0, 128)},     {5, Rgb(128, 0, 128)},
      {6, Rgb(0, 128, 128)},     {7, Rgb(192, 192, 192)}, {248, Rgb(128, 128, 128)},
      {249, Rgb(255, 0, 0)},     {250, Rgb(0, 255, 0)},   {251, Rgb(255, 255, 0)},
      {252, Rgb(0, 0, 255)},     {253, Rgb(255, 0, 255)}, {254, Rgb(0, 255, 255)},
      {255, Rgb(255, 255, 255)},
  };
  for (const Fixed& fixed : kFixed) {
    table_[fixed.index] = fixed.color;
    used_[fixed.index] = true;
    ++usedCount_;
  }
}

void ColorTableBuilder::Add(RgbQuad color) {
  int firstFree = -1;
  for (int i = 0; i < 256; ++i) {
    if (used_[i]) {
      if (table_[i] == color) return;
    } else if (firstFree < 0) {
      firstFree = i;
    }
  }
  if (firstFree < 0) return;
  table_[firstFree] = color;
  used_[firstFree] = true;
  ++usedCount_;
}

void ColorTableBuilder::AddPicture(const IndexedBitmap& bitmap) {
  if (!bitmap.IsIndexed()) return;
  std::array<bool, 256> inUse{};
  for (const std::uint8_t index : bitmap.pixels) inUse[index] = true;
  for (int i = 0; i < 256; ++i) {
    if (inUse[i]) Add(bitmap.colors[i]);
  }
}

std::uint8_t NearestColorMatcher::Nearest(RgbQuad color) {
  const std::uint32_t key =
      (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
  if (const auto found = answers_.find(key); found != answers_.end()) return found->second;
  int best = 0;
  int bestDistance = -1;
  for (int i = 0; i < 256 && bestDistance != 0; ++i) {
    const int dr = int{palette_[i].red} - color.red;
    const int dg = int{palette_[i].green} - color.green;
    const int db = int{palette_[i].blue} - color.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  const auto index = static_cast<std::uint8_t>(best);
  answers_.emplace(key, index);
  return index;
}

}  // namespace tornello
