// Draws the program's icon, a record turntable seen from above, at any size in pixels.
#pragma once

#include <cairo.h>

namespace tornello::icon {

// Paints the icon into the square (0, 0) to (size, size) of `cr`, on whatever the square
// already holds (a cleared surface gives transparent corners). Small sizes leave out the fine
// detail (grooves, printed rings) that would only blur at that scale. `size` is in pixels, > 0.
void DrawTurntableIcon(cairo_t* cr, int size);

}  // namespace tornello::icon
