// A bass-and-drums groove in E dorian, swung sixteenths, with organ stabs on the off-beats.
#include <string_view>

#include "tools/demo_disc/instruments.h"
#include "tools/demo_disc/score.h"
#include "tools/demo_disc/tracks.h"

namespace tornello::demo {
namespace {

constexpr double kBeat = 60.0 / 94.0;
constexpr double kStep = kBeat / 4;  // one sixteenth
constexpr double kBar = 16 * kStep;
constexpr int kBarCount = 14;

// Riffs in sixteenths, one for the tonic bar and one for the fourth, which walks back up.
constexpr std::string_view kTonicRiff = "E1:3 E2:1 r:2 D2:1 E2:1 r:2 B1:2 D2:1 E2:1 G1:1 A1:1";
constexpr std::string_view kFourthRiff = "A1:3 A2:1 r:2 G2:1 A2:1 r:2 E2:2 C#2:1 D2:1 D#2:2";
constexpr std::string_view kTonicStab = "D3 G3 B3 E4";
constexpr std::string_view kFourthStab = "C#3 G3 B3 E4";

// Swing: every second sixteenth comes a little late.
double StepTime(int bar, double step) {
  const double swing = static_cast<int>(step) % 2 == 1 ? 0.14 * kStep : 0.0;
  return bar * kBar + step * kStep + swing;
}

void PlayDrums(StereoMix& mix, int bar, bool breakBar, Rng& rng) {
  for (int s = 0; s < 16; ++s) {
    const double t = StepTime(bar, s);
    const double jitter = 0.003 * rng.Bipolar();
    if (s == 14 && bar % 2 == 1) {
      PlayDrum(mix, Drum::kOpenHat, t + jitter, 0.6, 0.3, rng);
    } else {
      PlayDrum(mix, Drum::kClosedHat, t + jitter,
               s % 4 == 0   ? 0.75
               : s % 2 == 0 ? 0.55
                            : 0.3,
               0.3, rng);
    }
    if (breakBar) continue;
    if (s == 0 || s == 6 || s == 8 || s == 11) {
      PlayDrum(mix, Drum::kKick, t, s == 0 ? 1.0 : 0.8, 0.0, rng);
    }
    if (s == 4 || s == 12) PlayDrum(mix, Drum::kSnare, t + jitter, 0.9, -0.05, rng);
    if (s == 7 || s == 15) PlayDrum(mix, Drum::kSnare, t + jitter, 0.18, -0.05, rng);
  }
}

void PlayRiff(StereoMix& mix, int bar, std::string_view riff, Rng& rng) {
  double step = 0;
  for (const Step& note : ParseLine(riff)) {
    if (!note.rest) {
      const double accent = step == 0 ? 0.95 : 0.75 + 0.08 * rng.Bipolar();
      PlaySynthBass(
          mix, {StepTime(bar, step), 0.75 * note.beats * kStep, note.pitch, accent, 0.0, 0.05});
    }
    step += note.beats;
  }
}

void PlayStabs(StereoMix& mix, int bar, std::string_view chord) {
  for (double step : {6.0, 14.0}) {
    for (double pitch : Pitches(chord)) {
      PlayOrgan(mix, {StepTime(bar, step), 1.2 * kStep, pitch, 0.8, 0.35, 0.3});
    }
  }
}

}  // namespace

DemoTrack CopperGroove() {
  StereoMix mix(kBarCount * kBar + 3.0);
  Rng rng(0xc0ffe7);
  // Drums alone, then the bass, then the organ; a bar of hats and bass; a final hit.
  for (int bar = 0; bar < kBarCount - 1; ++bar) {
    const bool fourth = bar % 2 == 0;  // the bass comes in on the tonic
    PlayDrums(mix, bar, bar == 9, rng);
    if (bar >= 1) PlayRiff(mix, bar, fourth ? kFourthRiff : kTonicRiff, rng);
    if (bar >= 5 && bar != 9) PlayStabs(mix, bar, fourth ? kFourthStab : kTonicStab);
  }
  const double end = (kBarCount - 1) * kBar;
  PlayDrum(mix, Drum::kKick, end, 1.0, 0.0, rng);
  PlayDrum(mix, Drum::kOpenHat, end, 0.8, 0.3, rng);
  PlaySynthBass(mix, {end, 2 * kBeat, Pitch("E1"), 1.0, 0.0, 0.05});
  for (double pitch : Pitches("D3 G3 B3 F#4")) {
    PlayOrgan(mix, {end, 4 * kBeat, pitch, 0.8, 0.35, 0.4});
  }

  mix.ApplyReverb(0.3f, 0.3f);
  return {"Copper Groove", "Copperfoot Rhythm Unit", mix.Finish(0.01, 1.5, 0.14, 0.89)};
}

}  // namespace tornello::demo
