// The long-playing record: grooves, track gaps, the glossy run-out and the light's sheen band.
// The two variants differ in the fine groove texture and the sheen, so showing them in turn
// makes the record shimmer as if it turned.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artwork/panel_colors.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/random_source.h"

namespace tornello::artwork {
namespace {

constexpr int kSize = 372;
constexpr double kCentre = 186.0;
constexpr double kRadius = 184.0;
constexpr double kBlackCentre = 64.5;  // the label covers this
constexpr double kRunOut = 75.0;
constexpr double kLeadIn = 180.5;
// Quiet bands between the tracks, as radii.
constexpr double kTrackGaps[] = {94.0, 113.5, 131.0, 147.5, 166.0};

// Ring noise: one value per quarter pixel of radius, smoothed a little.
std::vector<double> RingNoise(RandomSource& random, double smoothing) {
  std::vector<double> v(static_cast<std::size_t>(kRadius * 4) + 8);
  double s = 0;
  for (double& x : v) {
    s = smoothing * s + (1 - smoothing) * random.Gaussian();
    x = s;
  }
  return v;
}

double Sample(const std::vector<double>& v, double r) {
  const double p = r * 4;
  const std::size_t i = static_cast<std::size_t>(p);
  const double f = p - i;
  return v[i] * (1 - f) + v[i + 1] * f;
}

}  // namespace

Art PaintRecord(int variant) {
  Art art(variant == 0 ? "LP2" : "LP3", kSize, kSize, kAqua, Role::kKey);
  // The music's loud and soft passages: broad bands shared by both variants.
  RandomSource shared(0x1B0);
  const std::vector<double> passages = RingNoise(shared, 0.985);
  const std::vector<double> modulation = RingNoise(shared, 0.9);
  // What changes as the record turns: the fine texture and the exact line of the sheen.
  RandomSource own(0x1B2 + variant * 0x101);
  const std::vector<double> fine = RingNoise(own, 0.3);
  const double sheenAxis = -M_PI / 4 + (variant == 0 ? 0.0 : 0.07);

  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre;
      const double r = std::hypot(dx, dy);
      if (r > kRadius) continue;
      if (r <= kBlackCentre) {
        art.SetExact(x, y, kBlack);
        continue;
      }
      // Angle from the sheen's axis, folded so both halves of the band light alike.
      double a = std::atan2(dy, dx) - sheenAxis;
      a = std::remainder(a, M_PI);
      const double width = 0.2 + 0.2 * (r / kRadius);
      const double sheen = std::exp(-(a / width) * (a / width));
      const double halo = std::exp(-(a / (width * 2.6)) * (a / (width * 2.6)));
      const double grain = own.Gaussian();

      double level, colour;  // colour > 0 warms, < 0 cools
      if (r < kRunOut) {
        // The glossy run-out: smooth, a clean reflection, one locked groove.
        const bool lockGroove = std::abs(r - 69.0) < 0.7;
        level = 7 + 110 * sheen + 20 * halo + (lockGroove ? 14 * halo + 6 : 0) + grain * 0.8;
        colour = 0;
      } else if (r > kLeadIn) {
        // The rounded edge: a bright lip where it catches the light.
        const double lip = std::exp(-std::pow((r - 182.3) / 0.9, 2));
        level = 10 + 40 * lip * (0.4 + halo) + 70 * sheen * lip + grain;
        colour = 0;
      } else {
        double gap = 0;
        for (double g : kTrackGaps) gap = std::max(gap, std::exp(-std::pow((r - g) / 1.1, 2)));
        const double loud = 0.55 + 0.45 * std::tanh(Sample(passages, r) * 2.5);
        const double texture = Sample(fine, r) * (1 - gap);
        const double groove = 1 + 0.35 * Sample(modulation, r) * (1 - gap);
        level = 13 + 4.5 * texture + grain * 3.0 +
                sheen * (135 * loud * groove + 36 * texture - 50 * gap) + halo * (30 + 16 * loud) +
                gap * (halo * 12 - 4);
        // The grooves split the light a little: warm on one side of the band, cool on the other.
        colour = std::tanh(a / width) * sheen * 10 * loud;
      }
      level = std::max(2.0, level);
      auto q = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      art.Set(
          x, y,
          Color{q(level + colour * 0.8), q(level * 1.0 + colour * 0.1), q(level * 1.06 - colour)},
          Role::kFree);
    }
  }
  return art;
}

}  // namespace tornello::artwork
