// What the player's display makes of the pictures: the colour table it builds from them, the
// display palette with the reserved colours, and each picture converted to that palette.
#pragma once

#include <vector>

#include "tools/artwork/palette_plan.h"

namespace tornello::artwork {

struct DisplayView {
  PlannedTable built{};    // the table as built from the pictures
  int added = 0;           // colours the pictures brought besides the fixed ones
  PlannedTable palette{};  // the display palette
  std::vector<std::vector<std::uint8_t>> pictures;  // display indices, per picture
};

DisplayView ViewOnDisplay(const PalettePlan& plan);

// Index of the nearest palette entry (squared RGB distance, lowest index on ties).
int NearestEntry(const PlannedTable& palette, Color c);

// Throws std::runtime_error when the plan would not give the display the colours it needs:
// the digit strips' background turning into fuchsia, their unlit orange into the base's unlit
// print, and every other colour into its own entry.
void CheckOnDisplay(const PalettePlan& plan);

}  // namespace tornello::artwork
