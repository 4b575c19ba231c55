/*
 * Supplies the fixed colours at both ends of an 8-bit palette and lays them over a program's table
 * to make the palette for display.
 */
#include "platform/color_table.h"

namespace tornello {

RgbQuad ReservedColor(int index) {
  static constexpr std::array<RgbQuad, 20> kReserved = {
      Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
      Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192),
      Rgb(192, 220, 192), Rgb(166, 202, 240), Rgb(255, 251, 240), Rgb(160, 160, 164),
      Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(255, 255, 0),
      Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255),
  };
  // The upper ten follow the lower ten in the list: 246 becomes 10, 255 becomes 19. Indices 10 to
  // 245 have no entry of their own.
  return index < 10 ? kReserved[index] : kReserved[index - 236];
}

ColorTable MakeDisplayPalette(const ColorTable& table) {
  ColorTable palette = table;
  for (int i = 0; i < 256; ++i) {
    if (IsReservedIndex(i)) palette[i] = ReservedColor(i);
  }
  return palette;
}

}  // namespace tornello
