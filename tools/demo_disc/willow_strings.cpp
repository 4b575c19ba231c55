// A fingerpicked piece in A minor: a rolling arpeggio on one guitar, a tune on a brighter one.
#include <string_view>
#include <vector>

#include "tools/demo_disc/instruments.h"
#include "tools/demo_disc/score.h"
#include "tools/demo_disc/tracks.h"

namespace tornello::demo {
namespace {

constexpr double kBeat = 60.0 / 100.0;
constexpr double kBar = 4 * kBeat;

// Each chord as a guitarist holds it: bass string first, then four strings upward.
constexpr std::string_view kChords[] = {
    "A2 E3 A3 C4 E4", "F2 C3 E3 A3 C4", "A2 E3 A3 C4 E4", "F2 C3 F3 A3 C4",  "C3 G3 C4 E4 G4",
    "G2 D3 G3 B3 D4", "A2 E3 A3 C4 E4", "D3 A3 D4 F4 A4", "E2 B2 E3 G#3 B3", "E2 B2 D3 G#3 B3",
    "A2 E3 A3 C4 E4", "F2 C3 F3 A3 C4", "D3 A3 D4 F4 A4", "E2 B2 E3 G#3 B3", "A2 E3 A3 C4 E4",
};

// Up the strings and back down, one note every eighth.
constexpr int kPattern[] = {0, 1, 2, 3, 4, 3, 2, 1};

constexpr std::string_view kTune =
    "r:8 |"
    "E5:1.5 D5:.5 C5:1 B4:1 | A4:2 C5:1 F5:1 | E5:1.5 D5:.5 C5:1 G4:1 | B4:2 D5:2 |"
    "C5:1 E5:1 A5:1.5 G5:.5 | F5:1.5 E5:.5 D5:1 A4:1 | B4:1.5 G#4:.5 E4:1 B4:1 |"
    "D5:2 B4:1 G#4:1 |"
    "A5:2 E5:1 C5:1 | F5:1.5 E5:.5 C5:2 | D5:1 F5:1 A5:1 F5:1 | E5:2 G#4:1 B4:1 | A4:4";

}  // namespace

DemoTrack WillowStrings() {
  constexpr int kBarCount = sizeof(kChords) / sizeof(kChords[0]);
  StereoMix mix(kBarCount * kBar + 3.5);
  Rng rng(0x5717e5);

  for (int b = 0; b < kBarCount; ++b) {
    const auto strings = Pitches(kChords[b]);
    const double bar = b * kBar;
    if (b == kBarCount - 1) {
      // The last chord strummed slowly and left to ring.
      for (std::size_t s = 0; s < strings.size(); ++s) {
        PlayPluckedString(mix, {bar + 0.035 * s, 4.0, strings[s], 0.7, -0.35 + 0.12 * s, 0.35}, 0.5,
                          rng);
      }
      continue;
    }
    for (int e = 0; e < 8; ++e) {
      const int string = kPattern[e];
      const double start = bar + e * kBeat / 2 + 0.006 * rng.Bipolar();
      // The bass rings through the bar; the upper strings until the pattern returns.
      const double length = string == 0 ? kBar : 3 * kBeat / 2;
      const double velocity = (e == 0 ? 0.75 : e % 2 == 0 ? 0.55 : 0.45) + 0.05 * rng.Bipolar();
      PlayPluckedString(mix, {start, length, strings[string], velocity, -0.3, 0.3}, 0.35, rng);
    }
  }

  double beat = 0.0;
  for (const Step& step : ParseLine(kTune)) {
    if (!step.rest) {
      const double start = beat * kBeat + 0.005 * rng.Bipolar();
      PlayPluckedString(
          mix, {start, step.beats * kBeat, step.pitch, 0.85 + 0.06 * rng.Bipolar(), 0.35, 0.35},
          0.8, rng);
    }
    beat += step.beats;
  }

  mix.ApplyReverb(0.45f, 0.45f);
  return {"Willow Strings", "Willowbank String Circle", mix.Finish(0.01, 2.0, 0.12, 0.89)};
}

}  // namespace tornello::demo
