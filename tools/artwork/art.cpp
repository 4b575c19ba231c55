/*
 * Stores a picture's colours and roles in two parallel row-by-row arrays, written together.
 */
#include "tools/artwork/art.h"

#include <utility>

namespace tornello::artwork {

Art::Art(std::string name_, int width_, int height_, Color fill, Role fillRole)
    : name(std::move(name_)),
      width(width_),
      height(height_),
      pixels(static_cast<std::size_t>(width_) * height_, fill),
      roles(static_cast<std::size_t>(width_) * height_, fillRole) {}

void Art::Set(int x, int y, Color c, Role role) {
  // Points outside are dropped, so shapes may overlap the edges.
  if (!Contains(x, y)) return;
  const std::size_t i = static_cast<std::size_t>(y) * width + x;
  pixels[i] = c;
  roles[i] = role;
}

void Art::FillExact(int x0, int y0, int x1, int y1, Color c) {
  // Both ends count: 0,0 to 2,1 sets six pixels; reversed bounds set none.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) SetExact(x, y, c);
  }
}

}  // namespace tornello::artwork
