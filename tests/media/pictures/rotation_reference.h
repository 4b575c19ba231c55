// The rotated draw's formulas applied to every pixel of a surface, without box or spans: the
// reference the drawing is held against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <sstream>

#include "media/picture_catalogue_patterns.h"
#include "media/picture_catalogue_rotated.h"
#include "platform/indexed_surface.h"

namespace tornello::test {

// The source position of destination pixel (x, y), straight from the formulas.
struct SourcePoint {
  double u, v;
};

inline SourcePoint Formula(int x, int y, const PatternRect& r, const RotatedPlacement& p) {
  const double theta = 2 * std::numbers::pi * p.angle / 256;
  const double c = std::cos(theta), s = std::sin(theta);
  const double sw = r.width, sh = r.height;
  const double dx = x - static_cast<double>(p.x), dy = y - static_cast<double>(p.y);
  return {r.left + sw * p.centerX + (sw / p.width) * (dx * c + dy * s),
          r.top + sh * p.centerY + (sh / p.height) * (dy * c - dx * s)};
}

// What the formulas put at (x, y) for source position (u, v): the source pixel, or nothing
// (the destination's own pixel) outside the pattern or on a key.
inline std::uint8_t FormulaPixel(double u, double v, std::uint8_t own, const IndexedSurface& source,
                                 const PatternRect& r, std::optional<std::uint8_t> key) {
  if (!(r.left <= u && u < r.left + r.width && r.top <= v && v < r.top + r.height)) return own;
  const std::uint8_t pixel =
      source.At(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
  return key && pixel == *key ? own : pixel;
}

// Every pixel must be what the formulas give, except where the source position lies within a
// hair of a pixel boundary: there the neighbouring source pixel (or, at the pattern's edge,
// nothing) is as good.
inline ::testing::AssertionResult AgreesWithFormulas(
    const IndexedSurface& drawn, const IndexedSurface& before, const IndexedSurface& source,
    const PatternRect& r, const RotatedPlacement& p, std::optional<std::uint8_t> key) {
  constexpr double kHair = 1e-3;
  int boundaryPixels = 0;
  std::ostringstream faults;
  int faultCount = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    for (int x = 0; x < drawn.Width(); ++x) {
      const SourcePoint at = Formula(x, y, r, p);
      const std::uint8_t own = before.At(x, y);
      if (drawn.At(x, y) == FormulaPixel(at.u, at.v, own, source, r, key)) continue;
      bool explained = false;
      for (const double du : {-kHair, kHair, 0.0}) {
        for (const double dv : {-kHair, kHair, 0.0}) {
          const bool crossesU = std::floor(at.u + du) != std::floor(at.u);
          const bool crossesV = std::floor(at.v + dv) != std::floor(at.v);
          if ((crossesU || crossesV) &&
              drawn.At(x, y) == FormulaPixel(at.u + du, at.v + dv, own, source, r, key)) {
            explained = true;
          }
        }
      }
      if (explained) {
        ++boundaryPixels;
      } else if (++faultCount <= 5) {
        faults << " (" << x << ", " << y << ") drew " << int{drawn.At(x, y)} << " for u " << at.u
               << " v " << at.v << ";";
      }
    }
  }
  if (faultCount == 0) return ::testing::AssertionSuccess() << boundaryPixels;
  return ::testing::AssertionFailure() << faultCount << " pixels off the formulas:" << faults.str();
}

}  // namespace tornello::test
