/*
 * Computes metal and paint textures pixel by pixel from seeded noise and returns them as cairo
 * image surfaces owned by the caller. The three surface functions write through Put, between a
 * cairo flush and a mark-dirty that keep cairo in step with direct memory access. Random draws are
 * taken in a fixed order, so adding or moving one changes the grain that a seed gives. FillWith
 * then paints such a surface through a path.
 */
#include "tools/artwork/materials.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artwork/random_source.h"

namespace tornello::artwork {
namespace {

Surface NewSurface(int width, int height) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// Writes straight into the surface's memory, so x and y must lie inside it. The stride counts
// bytes, hence the offset before the cast. Alpha is 255, so ARGB32's premultiplied colours equal
// the plain ones.
void Put(cairo_surface_t* s, int x, int y, double r, double g, double b) {
  unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  auto q = [](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  reinterpret_cast<std::uint32_t*>(row)[x] = 0xFF000000u | (q(r) << 16) | (q(g) << 8) | q(b);
}

// Noise smoothed along one direction: long streaks, the mark of brushing.
std::vector<double> Streaks(int length, int lines, int reach, RandomSource& random) {
  std::vector<double> out(static_cast<std::size_t>(length) * lines);
  // Running sums give each window of 2 * reach + 1 draws by one subtraction, and the extra draws
  // let the last pixel have a full window. Reach 14 sums 29 draws, scaled by 1 / sqrt(29), about
  // 0.186, so the spread of independent draws stays that of a single one.
  std::vector<double> prefix(length + 2 * reach + 1);
  const double norm = 1.0 / std::sqrt(2.0 * reach + 1);
  for (int line = 0; line < lines; ++line) {
    for (std::size_t i = 1; i < prefix.size(); ++i) prefix[i] = prefix[i - 1] + random.Gaussian();
    const double lineShift = random.Gaussian() * 0.6;
    for (int i = 0; i < length; ++i) {
      out[static_cast<std::size_t>(line) * length + i] =
          (prefix[i + 2 * reach + 1] - prefix[i]) * norm + lineShift;
    }
  }
  return out;
}

}  // namespace

Surface BrushedMetal(int width, int height, std::uint64_t seed, Color light, Color dark,
                     bool vertical, double grain) {
  RandomSource random(seed);
  Surface s = NewSurface(width, height);
  cairo_surface_flush(s.get());
  const int length = vertical ? height : width;
  const int lines = vertical ? width : height;
  const std::vector<double> streaks = Streaks(length, lines, 14, random);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // In the middle of the surface t is 0.275 + 0.225 = 0.5, halfway from light to dark.
      const double t = std::clamp((0.55 * x / width + 0.45 * y / height), 0.0, 1.0);
      const double n = vertical ? streaks[static_cast<std::size_t>(x) * length + y]
                                : streaks[static_cast<std::size_t>(y) * length + x];
      const double fine = random.Gaussian() * 1.2;
      const double v = (n * 3.2 + fine) * grain;
      Put(s.get(), x, y, light.r + (dark.r - light.r) * t + v, light.g + (dark.g - light.g) * t + v,
          light.b + (dark.b - light.b) * t + v * 1.05);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface SpunMetal(int width, int height, double cx, double cy, std::uint64_t seed, Color base,
                  double sheen, double grain) {
  RandomSource random(seed);
  Surface s = NewSurface(width, height);
  cairo_surface_flush(s.get());
  const int rings = static_cast<int>(std::hypot(width, height)) + 2;
  std::vector<double> ring(rings);
  for (double& v : ring) v = random.Gaussian();
  // A little smoothing: rings a pixel or two wide, as a lathe leaves them.
  for (int i = 1; i < rings; ++i) ring[i] = 0.6 * ring[i] + 0.4 * ring[i - 1];
  const double lightAngle = -3.0 * M_PI / 4.0;  // towards the top-left
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = std::hypot(dx, dy);
      const double phi = std::atan2(dy, dx);
      const int ri = std::min(rings - 1, static_cast<int>(r));
      const double frac = r - ri;
      // Beyond the last ring both indices are clamped to the same entry, so the blend yields that
      // ring whatever frac is.
      const double n = ring[ri] * (1 - frac) + ring[std::min(rings - 1, ri + 1)] * frac;
      // Bright wedges across the light direction, as on any spun surface.
      const double c = std::cos(2.0 * (phi - lightAngle - M_PI / 2));
      // c peaks at -45 and 135 degrees, top-right and bottom-left with y pointing down. The sixth
      // power keeps the wedges narrow: 30 degrees off the peak c is 0.5, which leaves 1/64 of the
      // sheen.
      const double wedge = std::pow(std::max(0.0, c), 6.0) * sheen;
      const double dim = -0.35 * sheen * std::pow(std::max(0.0, -c), 2.0);
      const double v = (n * 4.5 + random.Gaussian() * 1.0) * grain + wedge + dim;
      Put(s.get(), x, y, base.r + v, base.g + v, base.b + v * 1.04);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface Painted(int width, int height, std::uint64_t seed, Color base, double grain) {
  RandomSource random(seed);
  Surface s = NewSurface(width, height);
  cairo_surface_flush(s.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double v = random.Gaussian() * grain;
      Put(s.get(), x, y, base.r + v, base.g + v, base.b + v * 0.8);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// The fill consumes the path but leaves the surface as the source of cr, so a colour must be set
// before drawing on.
void FillWith(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  cairo_set_source_surface(cr, surface, x, y);
  cairo_fill(cr);
}

}  // namespace tornello::artwork
