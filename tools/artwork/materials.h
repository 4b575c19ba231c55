// Procedural surfaces for the photographic look: brushed and spun metal, painted panels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "tools/artwork/art.h"

namespace tornello::artwork {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Metal brushed in straight lines along x (or along y when vertical), shaded from `light` at
// the top-left to `dark` at the bottom-right.
Surface BrushedMetal(int width, int height, std::uint64_t seed, Color light, Color dark,
                     bool vertical = false, double grain = 1.0);

// Metal spun on a lathe about (cx, cy): fine concentric rings, and the two bright wedges that
// such a surface shows towards the light (from the top-left).
Surface SpunMetal(int width, int height, double cx, double cy, std::uint64_t seed, Color base,
                  double sheen, double grain = 1.0);

// A painted or anodised surface: an even colour with a faint fine grain.
Surface Painted(int width, int height, std::uint64_t seed, Color base, double grain);

// Paints a surface, placed with its top-left corner at (x, y), through the current path.
void FillWith(cairo_t* cr, cairo_surface_t* surface, double x = 0, double y = 0);

}  // namespace tornello::artwork
