// The demo disc's instruments. Each plays one note into a mix; times are in seconds, pitches are
// MIDI note numbers (60 = middle C), velocity runs 0..1, pan -1 (left) to 1 (right).
#pragma once

#include "tools/demo_disc/dsp.h"
#include "tools/demo_disc/mix.h"

namespace tornello::demo {

struct Note {
  double start;
  double length;  // held time; each instrument adds its own release after it
  double pitch;
  double velocity;
  double pan;
  double send;  // share of the note sent to the reverb, 0..1
};

// Two-operator FM tine piano with a bell-like strike and a slow stereo tremolo.
void PlayElectricPiano(StereoMix& mix, const Note& note);
// Plucked string (a noise-excited delay-line loop); brightness 0..1 sets the pick's hardness.
void PlayPluckedString(StereoMix& mix, const Note& note, double brightness, Rng& rng);
// Round synth bass: saw and sine through a low-pass whose cutoff falls after each attack.
void PlaySynthBass(StereoMix& mix, const Note& note);
// Drawbar organ with a short percussive third harmonic, for chord stabs.
void PlayOrgan(StereoMix& mix, const Note& note);
// Choir voice: detuned saws through vowel formants; vowel 0 sings "oo", 1 sings "ah".
void PlayChoirVoice(StereoMix& mix, const Note& note, double vowel, Rng& rng);
// Soft string pad under the choir: detuned saws through a gentle low-pass.
void PlayWarmPad(StereoMix& mix, const Note& note);

enum class Drum { kKick, kSnare, kClosedHat, kOpenHat, kShaker };
void PlayDrum(StereoMix& mix, Drum drum, double start, double velocity, double pan, Rng& rng);

}  // namespace tornello::demo
