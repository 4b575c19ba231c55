/*
 * Lays a picture out as a grid of equal rectangles and copies one of them, unscaled, onto an
 * indexed surface. The grid follows from the sizes alone. A copy first cuts its rectangle back to
 * source, destination and clip, then moves what is left row by row, with memcpy when there is no
 * key and through byte masks when there is one.
 */
#include "media/picture_catalogue_patterns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tornello {
namespace {

// Copies count pixels, leaving to[i] where from[i] is key; eight pixels at a time through masks,
// since key pixels come in runs that defeat branch prediction.
void CopyKeyed(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t keys = kOnes * key;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t source, dest;
    std::memcpy(&source, from + i, 8);
    std::memcpy(&dest, to + i, 8);
    const std::uint64_t diff = source ^ keys;
    // Bit 7 of each byte set exactly where diff's byte is zero, that is where the key is.
    const std::uint64_t isKey = ~(((diff & kLow7) + kLow7) | diff | kLow7);
    // The shift leaves 0x01 in each key byte and 0 in the others; times 0xFF that gives 0xFF or 0
    // with no carry between bytes, so each pixel is kept or replaced whole.
    const std::uint64_t keep = (isKey >> 7) * 0xFF;
    dest = (dest & keep) | (source & ~keep);
    std::memcpy(to + i, &dest, 8);
  }
  for (; i < count; ++i) {
    if (from[i] != key) to[i] = from[i];
  }
}

}  // namespace

std::vector<PatternRect> PatternGrid(int pictureWidth, int pictureHeight, int patternWidth,
                                     int patternHeight, int skipWidth, int skipHeight) {
  const long long pw = patternWidth > 0 ? patternWidth : pictureWidth;
  const long long ph = patternHeight > 0 ? patternHeight : pictureHeight;
  const long long stepX = pw + skipWidth;
  const long long stepY = ph + skipHeight;
  std::vector<PatternRect> grid;
  // A negative gap may make patterns overlap, but a step of 0 would divide by zero below, so a
  // step of 0 or less gives no patterns.
  if (pw <= 0 || ph <= 0 || stepX <= 0 || stepY <= 0) return grid;
  // The last pattern needs no gap after it, so one gap is added to the width: 100 pixels with
  // patterns of 30 and gaps of 5 give 105 / 35 = 3 columns, at 0, 35 and 70. A remainder too
  // narrow for a pattern is dropped.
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
  CopyPattern(dest, x, y, source, rect, key, dest.Bounds());
}

// Leaves the source's edges and the key out of account, so the result can be larger than what
// CopyPattern changes.
SurfaceRect PatternBounds(const IndexedSurface& dest, int x, int y, const PatternRect& rect) {
  const auto clamp = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  };
  const SurfaceRect drawn{clamp(x), clamp(y), clamp(std::int64_t{x} + rect.width),
                          clamp(std::int64_t{y} + rect.height)};
  return drawn.Intersection(dest.Bounds());
}

void CopyPattern(IndexedSurface& dest, int x, int y, const IndexedSurface& source,
                 const PatternRect& rect, std::optional<std::uint8_t> key,
                 const SurfaceRect& clip) {
  const SurfaceRect area = clip.Intersection(dest.Bounds());
  if (area.Empty()) return;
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
  // With x = -3 and area.left = 0, srcLeft moves on by 3 while srcRight stays, so the width
  // shrinks by 3. These cuts only raise srcLeft and srcTop, so the cuts at 0 above still hold.
  cutLeadingEdge(dstLeft, area.left, srcLeft);
  cutLeadingEdge(dstTop, area.top, srcTop);
  srcRight = std::min<long long>(srcRight, source.Width());
  srcBottom = std::min<long long>(srcBottom, source.Height());
  const long long width = std::min<long long>(srcRight - srcLeft, area.right - dstLeft);
  const long long height = std::min<long long>(srcBottom - srcTop, area.bottom - dstTop);
  if (width <= 0 || height <= 0) return;

  for (long long row = 0; row < height; ++row) {
    const std::uint8_t* from = source.Row(static_cast<int>(srcTop + row)) + srcLeft;
    std::uint8_t* to = dest.Row(static_cast<int>(dstTop + row)) + dstLeft;
    if (!key) {
      std::memcpy(to, from, static_cast<std::size_t>(width));
      continue;
    }
    CopyKeyed(to, from, static_cast<std::size_t>(width), *key);
  }
}

}  // namespace tornello
