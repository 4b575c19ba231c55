// The rotated draw: one pattern scaled to a size, turned about a point of it and put with that
// point on a point of the surface, each destination pixel taking the nearest source pixel.
#pragma once

#include <cstdint>
#include <optional>

#include "media/picture_catalogue_patterns.h"
#include "platform/indexed_surface.h"

namespace tornello {

struct RotatedPlacement {
  // Where the turning point lands, in destination pixels.
  int x = 0;
  int y = 0;
  // The drawn size before turning, in pixels; negative sizes mirror, 0 draws nothing.
  int width = 0;
  int height = 0;
  // The turning point as fractions of the drawn width and height.
  double centerX = 0;
  double centerY = 0;
  // 1/256 of a turn, clockwise on the screen; any value, the turn repeats every 256.
  int angle = 0;
};

// The source position of destination pixel (x, y) is
//   u = L + SW cx + (SW / width) ((x - X) c + (y - Y) s)
//   v = T + SH cy + (SH / height) ((y - Y) c - (x - X) s)
// with c, s the cosine and sine of the turn; the pixel is drawn when (u, v) lies in rect, from
// the source pixel at (u, v) rounded down. Only the pixels of each row that fall inside the
// turned pattern are visited. Pixels equal to key, when there is one, are not drawn. Nothing is
// drawn unless rect lies within source.
void DrawRotatedPattern(IndexedSurface& dest, const IndexedSurface& source, const PatternRect& rect,
                        const RotatedPlacement& placement, std::optional<std::uint8_t> key);
// The same, changing no pixel outside clip; inside it exactly the pixels of the whole draw.
void DrawRotatedPattern(IndexedSurface& dest, const IndexedSurface& source, const PatternRect& rect,
                        const RotatedPlacement& placement, std::optional<std::uint8_t> key,
                        const SurfaceRect& clip);
// The pixels of dest that the draw may change; empty when it draws nothing.
SurfaceRect RotatedBounds(const IndexedSurface& dest, const IndexedSurface& source,
                          const PatternRect& rect, const RotatedPlacement& placement);
// How far from the turning point, in destination pixels, a pixel that the draw changes may lie
// at any angle: as far as the farthest source pixel that is drawn (not key), with room for the
// walk's rounding; negative when none is drawn. The angle plays no part.
double TurnedReach(const IndexedSurface& source, const PatternRect& rect,
                   const RotatedPlacement& placement, std::optional<std::uint8_t> key);
// RotatedBounds narrowed to the square around the turning point that reach covers, reach as
// TurnedReach gives it for the same pattern, size and turning point: a round picture turned
// keeps to its circle.
SurfaceRect RotatedBounds(const IndexedSurface& dest, const IndexedSurface& source,
                          const PatternRect& rect, const RotatedPlacement& placement, double reach);

}  // namespace tornello
