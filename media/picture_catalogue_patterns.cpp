#include "media/picture_catalogue_patterns.h"

#include <algorithm>
#include <cstring>

namespace tornello {

std::vector<PatternRect> PatternGrid(int pictureWidth, int pictureHeight, int patternWidth,
                                     int patternHeight, int skipWidth, int skipHeight) {
  const long long pw = patternWidth > 0 ? patternWidth : pictureWidth;
  const long long ph = patternHeight > 0 ? patternHeight : pictureHeight;
  const long long stepX = pw + skipWidth;
  const long long stepY = ph + skipHeight;
  std::vector<PatternRect> grid;
  if (pw <= 0 || ph <= 0 || stepX <= 0 || stepY <= 0) return grid;
  const long long columns = std::max(0LL, (pictureWidth + skipWidth) / stepX);
  const long long rows = std::max(0LL, (pictureHeight + skipHeight) / stepY);
  grid.reserve(static_cast<std::size_t>(columns * rows));
  for (long long row = 0; row < rows; ++row) {
    for (long long column = 0; column < columns; ++column) {
      grid.push_back({static_cast<int>(column * stepX), static_cast<int>(row * stepY),
                      static_cast<int>(pw), static_cast<int>(ph)});
    }
  }
  return grid;
}

void CopyPattern(IndexedSurface& dest, int x, int y, const IndexedSurface& source,
                 const PatternRect& rect, std::optional<std::uint8_t> key) {
  // 64-bit edges: positions near the ends of the int range must not wrap.
  long long srcLeft = rect.left, srcTop = rect.top;
  long long srcRight = srcLeft + rect.width, srcBottom = srcTop + rect.height;
  long long dstLeft = x, dstTop = y;

  // Each cut on one rectangle moves the same side of the other by as many pixels.
  auto cutLeadingEdge = [](long long& edge, long long limit, long long& other) {
    if (edge < limit) {
      other += limit - edge;
      edge = limit;
    }
  };
  cutLeadingEdge(srcLeft, 0, dstLeft);
  cutLeadingEdge(srcTop, 0, dstTop);
  cutLeadingEdge(dstLeft, 0, srcLeft);
  cutLeadingEdge(dstTop, 0, srcTop);
  srcRight = std::min<long long>(srcRight, source.Width());
  srcBottom = std::min<long long>(srcBottom, source.Height());
  const long long width = std::min(srcRight - srcLeft, dest.Width() - dstLeft);
  const long long height = std::min(srcBottom - srcTop, dest.Height() - dstTop);
  if (width <= 0 || height <= 0) return;

  for (long long row = 0; row < height; ++row) {
    const std::uint8_t* from = source.Row(static_cast<int>(srcTop + row)) + srcLeft;
    std::uint8_t* to = dest.Row(static_cast<int>(dstTop + row)) + dstLeft;
    if (!key) {
      std::memcpy(to, from, static_cast<std::size_t>(width));
      continue;
    }
    const std::uint8_t skip = *key;
    for (long long i = 0; i < width; ++i) {
      if (from[i] != skip) to[i] = from[i];
    }
  }
}

}  // namespace tornello
