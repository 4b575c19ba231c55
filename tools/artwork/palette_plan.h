// Maps every picture onto one planned table of 256 colours. The table's order is the order in
// which the program's colour-table build meets the colours (catalogue order, then rising index
// within each picture), so the built table comes out equal to the planned one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/color_table.h"
#include "tools/artwork/art.h"

namespace tornello::artwork {

using PlannedTable = std::array<Color, 256>;

struct IndexedPicture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row 0 at the top
};

struct PalettePlan {
  PlannedTable table{};
  std::vector<IndexedPicture> pictures;  // in the order given
};

// The artwork's colours as the program's, and back.
constexpr RgbQuad ToQuad(Color c) { return Rgb(c.r, c.g, c.b); }
constexpr Color ToColor(RgbQuad q) { return {q.red, q.green, q.blue}; }

// The colour a display holds at a reserved index; at the sixteen standard indices
// (IsStandardIndex) every table holds it too.
inline Color DisplayColor(int index) { return ToColor(ReservedColor(index)); }

struct PlanSettings {
  // Colours the pictures must bring besides the fixed ones.
  int newColors = 213;
  // Colours placed first, in this order, when their picture arrives (the digit strips'
  // background, then their unlit orange).
  std::vector<Color> leading;
  // Colours that must not be used for free pixels: the keys and colours the display replaces.
  std::vector<Color> notForFreePixels;
  // Colours no free palette colour may come near, with the squared distance to keep.
  struct Clearance {
    Color color;
    int squaredDistance;
  };
  std::vector<Clearance> clearances;
  // Weight of each picture's free pixels when the palette is chosen (parallel to the arts).
  std::vector<double> weights;
};

// Throws std::runtime_error when the pictures cannot be brought to exactly
// settings.newColors colours.
PalettePlan PlanPalette(const std::vector<Art>& arts, const PlanSettings& settings);

}  // namespace tornello::artwork
