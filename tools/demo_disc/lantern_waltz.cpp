// A gentle electric-piano waltz in F major: bass on one, chords on two and three, a tune on top.
#include <string_view>

#include "tools/demo_disc/instruments.h"
#include "tools/demo_disc/score.h"
#include "tools/demo_disc/tracks.h"

namespace tornello::demo {
namespace {

// At 112 beats a minute a beat lasts about 0.536 s, and a bar of three about 1.607 s.
constexpr double kBeat = 60.0 / 112.0;
constexpr double kBar = 3 * kBeat;

struct Bar {
  std::string_view bass;
  std::string_view chord;
};

// Intro, the tune (8 bars), its answer (8 bars), the tune's return and the cadence.
constexpr Bar kBars[] = {
    {"F2", "A3 C4 F4"},  {"F2", "A3 C4 F4"},   {"D2", "A3 D4 F4"},  {"G2", "Bb3 D4 F4"},
    {"C2", "Bb3 C4 E4"}, {"F2", "A3 C4 F4"},   {"A2", "A3 C4 E4"},  {"Bb2", "Bb3 D4 F4"},
    {"C2", "G3 Bb3 E4"}, {"D2", "A3 D4 F4"},   {"A2", "A3 C4 E4"},  {"Bb2", "Bb3 D4 F4"},
    {"F2", "A3 C4 F4"},  {"G2", "Bb3 D4 F4"},  {"C2", "G3 C4 E4"},  {"F2", "A3 C4 F4"},
    {"C2", "G3 Bb3 E4"}, {"F2", "A3 C4 F4"},   {"D2", "A3 D4 F4"},  {"G2", "Bb3 D4 F4"},
    {"C2", "Bb3 C4 E4"}, {"Bb2", "Bb3 D4 F4"}, {"C2", "G3 Bb3 E4"}, {"F2", "A3 C4 F4"},
};

// The opening rest fills the intro bar. The lengths have to add up to 72 beats, three for each of
// the 24 entries in kBars, because the tune and the chords run on separate clocks that nothing
// else keeps together.
constexpr std::string_view kTune =
    "r:3 |"
    "A4:2 C5:1 | D5:1.5 C5:.5 A4:1 | Bb4:2 D5:1 | C5:1 Bb4:1 G4:1 |"
    "A4:2 F4:1 | E5:1.5 D5:.5 C5:1 | D5:1 C5:1 Bb4:1 | A4:1 G4:2 |"
    "F5:2 E5:1 | E5:1.5 D5:.5 C5:1 | D5:2 Bb4:1 | C5:1 A4:1 F4:1 |"
    "G4:1 Bb4:1 D5:1 | E5:2 C5:1 | F5:1 C5:1 A4:1 | G4:1 Bb4:1 E5:1 |"
    "A4:2 C5:1 | D5:1.5 C5:.5 A4:1 | Bb4:2 D5:1 | C5:1 Bb4:1 G4:1 |"
    "D5:1 C5:1 Bb4:1 | G4:1 E4:1 G4:1 | F4:3";

}  // namespace

DemoTrack LanternWaltz() {
  constexpr int kBarCount = sizeof(kBars) / sizeof(kBars[0]);
  StereoMix mix(kBarCount * kBar + 4.0);
  Rng rng(0x1a47e41);
  // Braced arguments are evaluated left to right, so the draws from rng come in a fixed order;
  // adding or moving one changes the timing and velocity of the notes after it.
  auto sway = [&rng] { return 0.008 * rng.Bipolar(); };  // a player, not a sequencer

  for (int b = 0; b < kBarCount; ++b) {
    const double bar = b * kBar;
    const bool last = b == kBarCount - 1;
    PlayElectricPiano(mix, {bar + sway(), last ? 3.0 : 2.6 * kBeat, Pitch(kBars[b].bass),
                            0.62 + 0.05 * rng.Bipolar(), -0.15, 0.25});
    const auto chord = Pitches(kBars[b].chord);
    // The last bar strikes its chord once, on beat two, and holds it for 3 s instead of repeating
    // it on beat three.
    for (int beat = 1; beat <= (last ? 1 : 2); ++beat) {
      const double start = bar + beat * kBeat;
      // Chord notes enter from the bottom up, 6 ms apart before sway, so a three-note chord is
      // spread over about 12 ms.
      for (std::size_t n = 0; n < chord.size(); ++n) {
        const double length = last ? 3.0 : 0.7 * kBeat;
        PlayElectricPiano(mix, {start + 0.006 * n + sway(), length, chord[n],
                                (beat == 1 ? 0.42 : 0.36) + 0.04 * rng.Bipolar(), 0.2, 0.3});
      }
    }
  }

  double beat = 0.0;
  for (const Step& step : ParseLine(kTune)) {
    if (!step.rest) {
      const double start = beat * kBeat + sway();
      // The closing F4 starts at beat 69 and lasts 3, which reaches 24 * 3 = 72, so it rings for 3
      // s.
      const bool finalNote = beat + step.beats >= kBarCount * 3;
      PlayElectricPiano(mix, {start, finalNote ? 3.0 : step.beats * kBeat * 0.92, step.pitch,
                              0.78 + 0.08 * rng.Bipolar(), 0.05, 0.35});
    }
    // Rests move the clock too, and sway is left out of it so that timing errors cannot build up.
    beat += step.beats;
  }

  mix.ApplyReverb(0.55f, 0.5f);
  return {"Lantern Waltz", "The Lamplit Parlour Trio", mix.Finish(0.01, 2.5, 0.13, 0.89)};
}

}  // namespace tornello::demo
