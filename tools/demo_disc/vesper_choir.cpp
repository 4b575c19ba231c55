// A slow hymn-like piece in D flat major: a four-part choir over a warm pad, a soprano line on
// top, all in a long hall.
#include <string_view>

#include "tools/demo_disc/instruments.h"
#include "tools/demo_disc/score.h"
#include "tools/demo_disc/tracks.h"

namespace tornello::demo {
namespace {

constexpr double kBeat = 60.0 / 66.0;

struct Chord {
  double beats;
  std::string_view bass;
  std::string_view voices;  // bass, tenor, alto, soprano of the choir
};

constexpr Chord kChords[] = {
    {4, "Db2", "Db3 F3 Ab3 Db4"},  {4, "Bb1", "Bb2 F3 Bb3 Db4"},  {4, "Gb1", "Gb2 Gb3 Bb3 Db4"},
    {4, "Ab1", "Ab2 Eb3 Ab3 C4"},  {4, "F1", "F2 F3 Ab3 Db4"},    {4, "Gb1", "Gb2 Gb3 Bb3 Db4"},
    {4, "Eb2", "Eb3 Gb3 Bb3 Db4"}, {2, "Ab1", "Ab2 Eb3 Ab3 Db4"}, {2, "Ab1", "Ab2 Eb3 Ab3 C4"},
    {7, "Db2", "Db3 F3 Ab3 Db4"},
};

constexpr double kVoicePans[] = {-0.1, 0.4, -0.4, 0.15};

constexpr std::string_view kMelody =
    "F4:2 Ab4:2 | Bb4:3 Ab4:1 | Db5:2 Bb4:1 Gb4:1 | Ab4:2 Eb4:2 |"
    "F4:2 Ab4:1 Db5:1 | Eb5:2 Db5:1 Bb4:1 | Gb4:2 Bb4:1 Ab4:1 | Db5:2 C5:2 | Db5:7";

}  // namespace

DemoTrack VesperChoir() {
  double totalBeats = 0;
  for (const Chord& chord : kChords) totalBeats += chord.beats;
  StereoMix mix(totalBeats * kBeat + 4.5);
  Rng rng(0x7e5be7);

  double beat = 0;
  for (const Chord& chord : kChords) {
    const double start = beat * kBeat;
    // Held a touch past the change so the chords overlap and the line never breaks.
    const double length = chord.beats * kBeat + 0.25;
    const auto voices = Pitches(chord.voices);
    for (std::size_t v = 0; v < voices.size(); ++v) {
      const double vowel = 0.35 + 0.15 * v;
      PlayChoirVoice(mix,
                     {start + 0.02 * rng.Bipolar(), length, voices[v], 0.5, kVoicePans[v], 0.6},
                     vowel, rng);
    }
    // The pad doubles the inner voices an octave down, opposite their singers.
    for (std::size_t v = 1; v + 1 < voices.size(); ++v) {
      PlayWarmPad(mix, {start, length, voices[v] - 12, 0.6, -kVoicePans[v], 0.5});
    }
    PlayWarmPad(mix, {start, length, Pitch(chord.bass), 0.7, 0.0, 0.3});
    beat += chord.beats;
  }

  beat = 0;
  for (const Step& step : ParseLine(kMelody)) {
    if (!step.rest) {
      PlayChoirVoice(mix, {beat * kBeat, step.beats * kBeat * 0.97, step.pitch, 0.6, 0.0, 0.7}, 0.9,
                     rng);
    }
    beat += step.beats;
  }

  mix.ApplyReverb(0.85f, 0.6f);
  return {"Vesper Choir", "Vesper Hill Voices", mix.Finish(0.02, 3.0, 0.11, 0.89)};
}

}  // namespace tornello::demo
