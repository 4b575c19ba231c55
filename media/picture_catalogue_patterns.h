// The patterns of a picture: the grid of equal rectangles numbered row by row from the top-left,
// and the unscaled copy of one of them onto a surface. Sizes and positions are pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/indexed_surface.h"

namespace tornello {

struct PatternRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PatternRect&, const PatternRect&) = default;
};

// The grid of a pictureWidth x pictureHeight picture. A pattern size of 0 or less stands for the
// picture's own size; skipWidth and skipHeight are the gaps between neighbouring patterns.
std::vector<PatternRect> PatternGrid(int pictureWidth, int pictureHeight, int patternWidth,
                                     int patternHeight, int skipWidth, int skipHeight);

// Copies rect of source to dest with its top-left corner at (x, y), both rectangles cut back to
// their surfaces, and dest's also to clip. Pixels equal to key, when there is one, leave dest as
// it was.
void CopyPattern(IndexedSurface& dest, int x, int y, const IndexedSurface& source,
                 const PatternRect& rect, std::optional<std::uint8_t> key);
void CopyPattern(IndexedSurface& dest, int x, int y, const IndexedSurface& source,
                 const PatternRect& rect, std::optional<std::uint8_t> key, const SurfaceRect& clip);
// The pixels of dest that the copy may change.
SurfaceRect PatternBounds(const IndexedSurface& dest, int x, int y, const PatternRect& rect);

}  // namespace tornello
