/*
 * Fills a 256-entry table with picture colours and maps colours to their nearest palette entries.
 * In the builder, first come is first served, so the order of calls decides which colours get a
 * place; the matcher works on its own copy of a palette and remembers its answers.
 */
#include "media/picture_catalogue_colors.h"

namespace tornello {

ColorTableBuilder::ColorTableBuilder() {
  // Fixed whatever colours the display reserves, so that the table is the same everywhere.
  for (int i = 0; i < 256; ++i) {
    if (!IsStandardIndex(i)) continue;
    table_[i] = ReservedColor(i);
    used_[i] = true;
    ++usedCount_;
  }
}

void ColorTableBuilder::Add(RgbQuad color) {
  int firstFree = -1;
  // The scan runs on past the first free entry because the colour may be held further up, as the
  // fixed ones at 248..255 are.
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
  // A distance of 0 cannot be beaten, so it ends the search. The largest, 3 * 255 * 255 = 195075,
  // fits an int.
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
