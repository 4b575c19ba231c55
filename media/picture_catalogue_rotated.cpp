#include "media/picture_catalogue_rotated.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tornello {
namespace {

// Source positions are walked in fixed point: 24 fraction bits keep a row's drift far below a
// pixel, and 64-bit values leave room for pictures of any int size.
constexpr int kFractionBits = 24;
constexpr double kOne = static_cast<double>(1LL << kFractionBits);

struct Turn {
  double c;
  double s;
};

// Quarter turns are exact, so that they map the pixel grid onto itself.
Turn TurnOfUnits(int units) {
  switch (units) {
    case 0:
      return {1, 0};
    case 64:
      return {0, 1};
    case 128:
      return {-1, 0};
    case 192:
      return {0, -1};
    default: {
      const double theta = 2 * std::numbers::pi * units / 256;
      return {std::cos(theta), std::sin(theta)};
    }
  }
}

// The angle is reduced first, so that a whole number of turns gives exactly the same drawing.
// Every frame turns the arm and the label: the 256 turns are worked out once.
Turn TurnOf(int angle) {
  static const std::array<Turn, 256> kTurns = [] {
    std::array<Turn, 256> turns{};
    for (int units = 0; units < 256; ++units)
      turns[static_cast<std::size_t>(units)] = TurnOfUnits(units);
    return turns;
  }();
  return kTurns[static_cast<std::size_t>(((angle % 256) + 256) % 256)];
}

// Narrows [kMin, kMax] to the k for which lo <= a + d k < hi.
void Narrow(double a, double d, double lo, double hi, double& kMin, double& kMax) {
  if (d > 0) {
    kMin = std::max(kMin, std::ceil((lo - a) / d));
    kMax = std::min(kMax, std::ceil((hi - a) / d) - 1);
  } else if (d < 0) {
    kMin = std::max(kMin, std::floor((hi - a) / d) + 1);
    kMax = std::min(kMax, std::floor((lo - a) / d));
  } else if (!(lo <= a && a < hi)) {
    kMax = kMin - 1;
  }
}

// One row's walk through the source: position at step first, and the step per pixel.
struct RowWalk {
  long long u, v, du, dv;
  long long first;
  long long uLo, uHi, vLo, vHi;

  long long UAt(long long k) const { return u + (k - first) * du; }
  long long VAt(long long k) const { return v + (k - first) * dv; }
  bool Inside(long long k) const {
    const long long uk = UAt(k), vk = VAt(k);
    return uLo <= uk && uk < uHi && vLo <= vk && vk < vHi;
  }
};

// Kept out of line so that the walk has the registers to itself.
template <bool kKeyed>
[[gnu::noinline]] void CopyRow(std::uint8_t* out, long long count, const IndexedSurface& source,
                               long long u, long long v, long long du, long long dv,
                               std::uint8_t key) {
  const std::uint8_t* pixels = source.Pixels().data();
  const long long stride = source.Width();
  for (long long i = 0; i < count; ++i) {
    const std::uint8_t p = pixels[(v >> kFractionBits) * stride + (u >> kFractionBits)];
    if constexpr (kKeyed) {
      // A select rather than a branch: key pixels come in runs that defeat prediction.
      const std::uint8_t old = out[i];
      out[i] = p == key ? old : p;
    } else {
      out[i] = p;
    }
    u += du;
    v += dv;
  }
}

}  // namespace

SurfaceRect RotatedBounds(const IndexedSurface& dest, const IndexedSurface& source,
                          const PatternRect& rect, const RotatedPlacement& placement) {
  const RotatedPlacement& p = placement;
  if (p.width == 0 || p.height == 0) return {};
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0) {
    return {};
  }
  if (rect.width <= 0 || rect.height <= 0 || rect.left < 0 || rect.top < 0 ||
      rect.left > source.Width() - rect.width || rect.top > source.Height() - rect.height) {
    return {};
  }

  const auto [c, s] = TurnOf(p.angle);
  const double w = p.width, h = p.height;
  const double ax = w * p.centerX, by = h * p.centerY;

  // Forward mapping of the four corners gives the box; rounding it outwards keeps every pixel
  // whose source position lies in the pattern.
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const double a : {0.0, w}) {
    for (const double b : {0.0, h}) {
      const double sx = p.x + (a - ax) * c - (b - by) * s;
      const double sy = p.y + (a - ax) * s + (b - by) * c;
      if (!std::isfinite(sx) || !std::isfinite(sy)) return {};
      minX = std::min(minX, sx);
      maxX = std::max(maxX, sx);
      minY = std::min(minY, sy);
      maxY = std::max(maxY, sy);
    }
  }
  if (!(maxX >= 0 && minX < dest.Width() && maxY >= 0 && minY < dest.Height())) return {};
  return {static_cast<int>(std::max(0.0, std::floor(minX))),
          static_cast<int>(std::max(0.0, std::floor(minY))),
          static_cast<int>(std::min<double>(dest.Width(), std::floor(maxX) + 1)),
          static_cast<int>(std::min<double>(dest.Height(), std::floor(maxY) + 1))};
}

double TurnedReach(const IndexedSurface& source, const PatternRect& rect,
                   const RotatedPlacement& placement, std::optional<std::uint8_t> key) {
  const RotatedPlacement& p = placement;
  if (p.width == 0 || p.height == 0 || rect.width <= 0 || rect.height <= 0 || rect.left < 0 ||
      rect.top < 0 || rect.left > source.Width() - rect.width ||
      rect.top > source.Height() - rect.height) {
    return -1;
  }
  // A source pixel across or down counts as this many destination pixels.
  const double ku = static_cast<double>(rect.width) / p.width;
  const double kv = static_cast<double>(rect.height) / p.height;
  const double uc = rect.left + rect.width * p.centerX;
  const double vc = rect.top + rect.height * p.centerY;
  // The farthest corner of a source pixel's square, across and down.
  const auto across = [&](int u) {
    return std::max(std::abs(u - uc), std::abs(u + 1 - uc)) / std::abs(ku);
  };
  const auto down = [&](int v) {
    return std::max(std::abs(v - vc), std::abs(v + 1 - vc)) / std::abs(kv);
  };
  double farthest = -1;
  for (int v = rect.top; v < rect.top + rect.height; ++v) {
    const std::uint8_t* row = source.Row(v);
    const double dv = down(v);
    for (int u = rect.left; u < rect.left + rect.width; ++u) {
      if (key && row[u] == *key) continue;
      const double du = across(u);
      farthest = std::max(farthest, du * du + dv * dv);
    }
  }
  if (farthest < 0) return -1;
  // The fixed-point walk may land on a neighbouring source pixel at an exact edge.
  return std::sqrt(farthest) + std::hypot(1 / ku, 1 / kv) + 1;
}

SurfaceRect RotatedBounds(const IndexedSurface& dest, const IndexedSurface& source,
                          const PatternRect& rect, const RotatedPlacement& placement,
                          double reach) {
  if (reach < 0) return {};
  const double x = placement.x;
  const double y = placement.y;
  const SurfaceRect within{
      static_cast<int>(std::floor(x - reach)), static_cast<int>(std::floor(y - reach)),
      static_cast<int>(std::floor(x + reach)) + 1, static_cast<int>(std::floor(y + reach)) + 1};
  const SurfaceRect bounds = RotatedBounds(dest, source, rect, placement).Intersection(within);
  return bounds.Empty() ? SurfaceRect{} : bounds;
}

void DrawRotatedPattern(IndexedSurface& dest, const IndexedSurface& source, const PatternRect& rect,
                        const RotatedPlacement& placement, std::optional<std::uint8_t> key) {
  DrawRotatedPattern(dest, source, rect, placement, key, dest.Bounds());
}

void DrawRotatedPattern(IndexedSurface& dest, const IndexedSurface& source, const PatternRect& rect,
                        const RotatedPlacement& placement, std::optional<std::uint8_t> key,
                        const SurfaceRect& clip) {
  const SurfaceRect box = RotatedBounds(dest, source, rect, placement);
  if (box.Empty()) return;
  const RotatedPlacement& p = placement;
  const auto [c, s] = TurnOf(p.angle);
  const double w = p.width, h = p.height;
  const int boxLeft = box.left, boxRight = box.right;
  const int boxTop = std::max(box.top, clip.top);
  const int boxBottom = std::min(box.bottom, clip.bottom);
  // The columns of the clip, as steps from the box's left edge.
  const long long clipFirst = static_cast<long long>(clip.left) - boxLeft;
  const long long clipLast = static_cast<long long>(clip.right) - 1 - boxLeft;

  const double left = rect.left, top = rect.top;
  const double right = left + rect.width, bottom = top + rect.height;
  const double ku = rect.width / w, kv = rect.height / h;
  const double uc = left + rect.width * p.centerX, vc = top + rect.height * p.centerY;
  const double du = ku * c, dv = -kv * s;
  const long long lastStep = boxRight - boxLeft - 1;

  RowWalk walk{};
  walk.du = std::llround(du * kOne);
  walk.dv = std::llround(dv * kOne);
  walk.uLo = static_cast<long long>(rect.left) << kFractionBits;
  walk.uHi = static_cast<long long>(rect.left + rect.width) << kFractionBits;
  walk.vLo = static_cast<long long>(rect.top) << kFractionBits;
  walk.vHi = static_cast<long long>(rect.top + rect.height) << kFractionBits;

  const double fromX = boxLeft - static_cast<double>(p.x);
  for (int y = boxTop; y < boxBottom; ++y) {
    const double fromY = y - static_cast<double>(p.y);
    const double rowU = uc + ku * (c * fromX + s * fromY);
    const double rowV = vc + kv * (c * fromY - s * fromX);

    // The row's span inside the pattern, solved in floating point...
    double kMin = 0, kMax = static_cast<double>(lastStep);
    Narrow(rowU, du, left, right, kMin, kMax);
    Narrow(rowV, dv, top, bottom, kMin, kMax);
    if (kMin > kMax) continue;
    long long first = static_cast<long long>(kMin), last = static_cast<long long>(kMax);
    const double uFirst = rowU + du * first, vFirst = rowV + dv * first;
    const double uLast = rowU + du * last, vLast = rowV + dv * last;
    auto near = [](double value, double lo, double hi) {
      return value >= lo - 2 && value <= hi + 2;
    };
    if (!near(uFirst, left, right) || !near(vFirst, top, bottom) || !near(uLast, left, right) ||
        !near(vLast, top, bottom)) {
      continue;  // only reachable when the sizes are so extreme that precision is gone
    }

    // ...then settled exactly on the fixed-point walk, so that every visited pixel reads inside
    // the pattern.
    walk.first = first;
    walk.u = static_cast<long long>(std::floor(uFirst * kOne));
    walk.v = static_cast<long long>(std::floor(vFirst * kOne));
    while (first <= last && !walk.Inside(first)) ++first;
    while (last >= first && !walk.Inside(last)) --last;
    if (first > last) continue;
    while (first > 0 && walk.Inside(first - 1)) --first;
    while (last < lastStep && walk.Inside(last + 1)) ++last;
    // The clip cuts the span; the walk reaches the same positions inside it.
    first = std::max(first, clipFirst);
    last = std::min(last, clipLast);
    if (first > last) continue;

    std::uint8_t* out = dest.Row(y) + boxLeft + first;
    const long long count = last - first + 1;
    if (key) {
      CopyRow<true>(out, count, source, walk.UAt(first), walk.VAt(first), walk.du, walk.dv, *key);
    } else {
      CopyRow<false>(out, count, source, walk.UAt(first), walk.VAt(first), walk.du, walk.dv, 0);
    }
  }
}

}  // namespace tornello
