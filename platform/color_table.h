// Colour tables of 256 entries in blue, green, red, reserved order, indexed by palette index
// 0..255.
#pragma once

#include <array>
#include <cstdint>

namespace tornello {

struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

using ColorTable = std::array<RgbQuad, 256>;

constexpr RgbQuad Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return RgbQuad{blue, green, red, 0};
}

// True for palette indices 0..9 and 246..255, which an 8-bit display keeps for its own colours.
constexpr bool IsReservedIndex(int index) { return index < 10 || index > 245; }

// True for the sixteen standard colours at 0..7 and 248..255, the reserved indices whose colours
// every colour table of the program holds too.
constexpr bool IsStandardIndex(int index) { return index < 8 || index > 247; }

// The colour a standard 8-bit display holds at a reserved index (0..9, 246..255).
RgbQuad ReservedColor(int index);

// The display palette made from a table: the table's entries, with the reserved indices
// replaced by the display's own colours.
ColorTable MakeDisplayPalette(const ColorTable& table);

}  // namespace tornello
