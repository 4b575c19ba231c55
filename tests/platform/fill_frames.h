// Frames of plain fills for the window read-back tests: composed through the display's list of
// draws, or drawn directly on its surface.
#pragma once

#include <vector>

#include "platform/video/display.h"

namespace tornello::test {

// Every pixel of area takes the palette index value.
struct Fill {
  SurfaceRect area;
  int value;
};

// One frame and its presentation: the fills composed, or drawn directly on the surface (then
// nothing may be listed for composing). A fatal failure if the display cannot draw.
void DrawFills(TDXDraw& display, bool direct, const std::vector<Fill>& fills);

}  // namespace tornello::test
