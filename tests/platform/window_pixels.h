// What the display's window shows, against a frame of palette indices.
#pragma once

#include "platform/indexed_surface.h"
#include "platform/video/display.h"

namespace tornello::test {

// How many of the frame's 640 x 480 pixels the window shows in another colour than the
// display's palette gives surface's index; -1 without a 32-bit window surface.
int WindowMismatches(TDXDraw& display, const IndexedSurface& surface);

}  // namespace tornello::test
