#include "tools/artwork/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/artwork/random_source.h"

namespace tornello::artwork {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::int16_t ToSample(double v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
}

// One-pole low-pass; coefficient from the cut-off so the filters read in hertz.
class LowPass {
 public:
  LowPass(double cutoffHz, double rate) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / rate)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0.0;
};

class HighPass {
 public:
  HighPass(double cutoffHz, double rate) : low_(cutoffHz, rate) {}
  double operator()(double x) { return x - low_(x); }

 private:
  LowPass low_;
};

// A decaying sine: the ring of a small resonant body after a knock.
double Ring(double t, double hz, double decaySeconds) {
  return t < 0.0 ? 0.0 : std::sin(2.0 * kPi * hz * t) * std::exp(-t / decaySeconds);
}

}  // namespace

PcmSound MakeArmDown() {
  constexpr int kRate = 44100;
  constexpr int kLength = 13365;
  constexpr double kLanding = 0.24;
  RandomSource random(0xA4D0);
  LowPass scrapeTone(4200.0, kRate);
  HighPass scrapeFloor(900.0, kRate);
  LowPass scrapeWobble(18.0, kRate);
  LowPass grooveTone(6000.0, kRate);
  LowPass contactTone(2500.0, kRate);

  PcmSound sound{1, kRate, {}};
  sound.samples.reserve(kLength);
  for (int i = 0; i < kLength; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double sinceLanding = t - kLanding;

    // The stylus skating lightly on the lead-in: faint, fluttering, growing towards the landing.
    const double wobble = 0.6 + 4.0 * std::abs(scrapeWobble(random.Gaussian()));
    const double approach = std::min(1.0, t / 0.05) * (0.4 + 0.6 * std::min(1.0, t / kLanding));
    const double scrapeLevel = sinceLanding < 0.0 ? 260.0 * approach * wobble : 0.0;
    double v = scrapeLevel * scrapeFloor(scrapeTone(random.Gaussian()));

    if (sinceLanding >= 0.0) {
      // The thump: the arm's body resonance sinking in pitch, and the sharp tick of contact.
      const double pitch = 52.0 + 46.0 * std::exp(-sinceLanding / 0.02);
      const double attack = std::min(1.0, sinceLanding / 0.0015);
      v += 11500.0 * attack * std::sin(2.0 * kPi * pitch * sinceLanding) *
           std::exp(-sinceLanding / 0.022);
      v += 4800.0 * Ring(sinceLanding, 180.0, 0.012);
      v += 1800.0 * Ring(sinceLanding, 340.0, 0.006);
      v += 5200.0 * contactTone(random.Gaussian()) * std::exp(-sinceLanding / 0.003);
      // The groove's hiss taking over as the thump dies.
      v += 320.0 * grooveTone(random.Gaussian()) * std::min(1.0, sinceLanding / 0.01);
    }
    // Fade the last few milliseconds so the sound ends on silence.
    const double toEnd = static_cast<double>(kLength - 1 - i) / kRate;
    v *= std::min(1.0, toEnd / 0.008);
    sound.samples.push_back(ToSample(v));
  }
  return sound;
}

PcmSound MakeTrace() {
  constexpr int kRate = 22050;
  constexpr int kFrames = 90737;
  constexpr int kCrackles = 30;
  RandomSource random(0x7ACE);

  // Noise for one period; the filters run over it twice, and only the second lap is kept, so
  // that the filtered hiss is exactly periodic and the loop has no seam.
  std::vector<double> common(kFrames), left(kFrames), right(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    common[i] = random.Gaussian();
    left[i] = random.Gaussian();
    right[i] = random.Gaussian();
  }
  LowPass toneL(5200.0, kRate), toneR(5200.0, kRate);
  LowPass softL(1800.0, kRate), softR(1800.0, kRate);
  HighPass floorL(120.0, kRate), floorR(120.0, kRate);
  std::vector<double> outL(kFrames), outR(kFrames);
  for (int lap = 0; lap < 2; ++lap) {
    for (int i = 0; i < kFrames; ++i) {
      const double nl = 0.75 * common[i] + 0.45 * left[i];
      const double nr = 0.75 * common[i] + 0.45 * right[i];
      const double l = floorL(0.7 * toneL(nl) + 0.5 * softL(nl));
      const double r = floorR(0.7 * toneR(nr) + 0.5 * softR(nr));
      if (lap == 1) {
        outL[i] = l;
        outR[i] = r;
      }
    }
  }
  // The swish of the record turning: two slow swells per loop, a whole number so it repeats.
  for (int i = 0; i < kFrames; ++i) {
    const double phase = 2.0 * kPi * 2.0 * i / kFrames;
    const double swell = 1.0 + 0.18 * std::sin(phase) + 0.06 * std::sin(3.0 * phase + 1.0);
    outL[i] *= 420.0 * swell;
    outR[i] *= 420.0 * swell;
  }

  // Crackles: dust in the groove, each a tiny knock that rings for a fraction of a millisecond.
  // They wrap around the end of the period like everything else.
  for (int c = 0; c < kCrackles; ++c) {
    // One crackle in each thirtieth of the loop, at a random point of it: never two at once.
    const int slot = kFrames / kCrackles;
    const int at = c * slot + static_cast<int>(random.Between(0.1, 0.9) * slot);
    const bool pop = random.Unit() < 0.2;
    const double size = pop ? random.Between(4000.0, 7000.0) : random.Between(2600.0, 4400.0);
    const double polarity = random.Unit() < 0.5 ? -1.0 : 1.0;
    const double hz = pop ? random.Between(900.0, 1600.0) : random.Between(2400.0, 4800.0);
    const double decay = pop ? random.Between(0.0008, 0.0016) : random.Between(0.0002, 0.0006);
    const double pan = random.Between(-0.7, 0.7);
    const int length = static_cast<int>(decay * 8.0 * kRate) + 2;
    for (int k = 0; k < length; ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double v = polarity * size * std::cos(2.0 * kPi * hz * t) * std::exp(-t / decay);
      const int i = (at + k) % kFrames;
      outL[i] += v * (1.0 - pan) * 0.5 * 1.4;
      outR[i] += v * (1.0 + pan) * 0.5 * 1.4;
    }
  }

  // Start the loop where neighbouring frames are closest, so even the seam's one step is small.
  int start = 0;
  double best = 1e300;
  for (int i = 0; i < kFrames; ++i) {
    const int prev = (i + kFrames - 1) % kFrames;
    const double step = std::max(std::abs(outL[i] - outL[prev]), std::abs(outR[i] - outR[prev]));
    if (step < best) {
      best = step;
      start = i;
    }
  }

  PcmSound sound{2, kRate, {}};
  sound.samples.reserve(2 * kFrames);
  for (int k = 0; k < kFrames; ++k) {
    const int i = (start + k) % kFrames;
    sound.samples.push_back(ToSample(outL[i]));
    sound.samples.push_back(ToSample(outR[i]));
  }
  return sound;
}

PcmSound MakeClick() {
  constexpr int kRate = 22050;
  constexpr int kLength = 628;
  RandomSource random(0xC11C);
  LowPass snapTone(6000.0, kRate);
  PcmSound sound{1, kRate, {}};
  sound.samples.reserve(kLength);
  for (int i = 0; i < kLength; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A plastic key: a short snap of noise, then the key's two small resonances.
    double v = 7000.0 * snapTone(random.Gaussian()) * std::exp(-t / 0.0008);
    v += 7500.0 * Ring(t, 1750.0, 0.0026);
    v += 3000.0 * Ring(t - 0.0004, 4300.0, 0.0012);
    v += 1200.0 * Ring(t, 420.0, 0.006);
    const double toEnd = static_cast<double>(kLength - 1 - i) / kRate;
    v *= std::min(1.0, toEnd / 0.004);
    sound.samples.push_back(ToSample(v));
  }
  return sound;
}

}  // namespace tornello::artwork
