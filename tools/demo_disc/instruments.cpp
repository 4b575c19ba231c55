/*
 * Synthesises single notes and drum hits sample by sample and adds them to the caller's StereoMix
 * through Put. A Play function turns start and length into frames, sets up its oscillators,
 * filters and envelopes as locals, then steps them forward in one loop, so nothing carries over
 * between notes except the mix and the Rng. Functions that take an Rng draw from it as they run,
 * so adding, dropping or reordering calls changes the noise of the sounds that follow.
 */
#include "tools/demo_disc/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tornello::demo {
namespace {

std::size_t Frame(double seconds) {
  // Never negative here, so adding a half and truncating rounds to nearest.
  return static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate + 0.5);  // NOLINT
}

// Exponential decay from 1 with a time constant in seconds, one multiply a sample.
class Decay {
 public:
  explicit Decay(double seconds) : factor_(std::exp(-1.0 / (seconds * kSampleRate))) {}
  // Returns the value before decaying it, so the first call gives exactly 1. The time constant
  // holds only with one call a sample; after `seconds` the value is about 0.37.
  double Next() {
    const double now = value_;
    value_ *= factor_;
    return now;
  }

 private:
  double factor_, value_ = 1.0;
};

// Gain that holds at 1 for the note's held time and then decays with the release.
class Release {
 public:
  Release(double held, double seconds) : held_(held), decay_(seconds) {}
  // The decay is not stepped while the note is held, so the release starts from 1 however long the
  // note was. Call it once a sample with rising t.
  double Next(double t) { return t <= held_ ? 1.0 : decay_.Next(); }

 private:
  double held_;
  Decay decay_;
};

// A raised-cosine swell from 0 to 1 over `seconds`, then 1.
double Swell(double t, double seconds) {
  return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * t / seconds);
}

// The send is taken from the value before panning, so a note's position does not change it.
void Put(StereoMix& mix, std::size_t frame, float value, PanGains pan, float send) {
  mix.Add(frame, value * pan.left, value * pan.right, value * send);
}

// An envelope this far down (-80 dB from the note's own level) is lost under the mix: stop.
constexpr double kSilent = 1e-4;

}  // namespace

void PlayElectricPiano(StereoMix& mix, const Note& note) {
  const double hz = NoteHz(note.pitch);
  // The time to fall by 60 dB shortens as the pitch rises: 5 s at pitch 48, 2.5 s at 66, and never
  // below 1.2 s.
  const double t60 = std::clamp(5.0 * std::exp2(-(note.pitch - 48.0) / 18.0), 1.2, 6.0);
  const double level = 0.3 * std::pow(note.velocity, 1.4);
  // The partial at 14 times the pitch is left out for notes above about 1,143 Hz, which keeps it
  // below 16,000 Hz and clear of aliasing.
  const bool ping = hz * 14.0 < 16000.0;
  const std::size_t first = Frame(note.start);
  const std::size_t count = Frame(note.length + 1.0);
  PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  // A fall of 60 dB takes 6.9 time constants (the natural logarithm of 1,000), hence the division.
  Decay ring(t60 / 6.9), indexFall(0.3), strikeFall(0.08), tineFall(0.012);
  Release release(note.length, 0.07);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    const double env = ring.Next() * std::min(1.0, t / 0.002) * release.Next(t);
    // The attack starts from zero, so the level alone would end the note on its first sample; the
    // test on t prevents that.
    if (t > note.length && env < kSilent) break;
    // Tremolo follows the disc's clock, not the note's, so chords sway together.
    if (i % 64 == 0) pan = Pan(note.pan + 0.35 * std::sin(kTwoPi * 2.8 * (note.start + t)));
    const double cycles = hz * t;
    const double index = note.velocity * (1.5 * indexFall.Next() + 0.25) + 0.15;
    // Phase modulation by a sine of the same frequency. The index is in radians and TableSin takes
    // cycles, hence the division. At velocity 1 the index falls from 1.9 towards 0.4, so the tone
    // mellows as it rings.
    const double body = TableSin(cycles + index / kTwoPi * TableSin(cycles));
    const double strike = 0.35 * note.velocity * strikeFall.Next() * TableSin(3.0 * cycles);
    const double tine =
        ping ? 0.12 * note.velocity * tineFall.Next() * TableSin(14.0 * cycles) : 0.0;
    Put(mix, first + i, static_cast<float>(level * env * (body + strike + tine)), pan, send);
  }
}

// A plucked string as a recirculating loop: one period of shaped noise is read out over and over,
// and each sample is damped, fractionally delayed and written back to its place for the next pass.
void PlayPluckedString(StereoMix& mix, const Note& note, double brightness, Rng& rng) {
  const double hz = NoteHz(note.pitch);
  // The loop's damping filter delays `damping` samples; an allpass tunes the fraction. Less
  // damping lets a brighter string ring longer.
  const double damping = 0.5 - 0.25 * brightness;
  const double period = kSampleRate / hz - damping;
  // Taking off 0.2 before rounding down keeps frac between 0.2 and 1.2, so the allpass coefficient
  // stays well away from 1, where the filter would stop settling. At 110 Hz and brightness 0.5 the
  // period is 400.53 samples: 400 in the loop, 0.53 from the allpass. The period must be at least
  // 1.2 samples, or the loop would have no element to read.
  const auto length = static_cast<std::size_t>(std::floor(period - 0.2));
  const double frac = period - length;
  const double allpass = (1.0 - frac) / (1.0 + frac);
  const double t60 = std::clamp(4.0 * std::exp2(-(note.pitch - 45.0) / 24.0), 1.0, 5.0);
  // Gain for one pass of the loop. At 110 Hz with a t60 of 4 s there are 440 passes, which
  // together multiply the level by 0.001. The muted gain does the same within a quarter of a
  // second.
  const double ring = std::pow(0.001, 1.0 / (hz * t60));
  const double muted = std::pow(0.001, 1.0 / (hz * 0.25));

  // Pick: noise, softened by a low-pass and hollowed by the pluck point's comb.
  std::vector<double> noise(length);
  const double smooth = 0.08 + 0.5 * brightness * note.velocity;
  double lp1 = 0.0, lp2 = 0.0;
  for (double& x : noise) {
    lp1 += smooth * (rng.Bipolar() - lp1);
    lp2 += smooth * (lp1 - lp2);
    x = lp2;
  }
  // The comb subtracts the noise a seventh of a period earlier, which weakens harmonics near
  // multiples of seven. An offset of 0 would subtract the noise from itself and leave silence, so
  // it is at least 1.
  const std::size_t pick = std::max<std::size_t>(1, length / 7);
  std::vector<float> loop(length);
  double mean = 0.0;
  for (std::size_t k = 0; k < length; ++k) {
    loop[k] = static_cast<float>(noise[k] - noise[(k + length - pick) % length]);
    mean += loop[k];
  }
  mean /= length;
  for (float& x : loop) x -= static_cast<float>(mean);  // DC would ring on in the loop

  const std::size_t first = Frame(note.start);
  // By 0.6 s the muted loop has fallen about 144 dB, so this voice needs no early stop.
  const std::size_t count = Frame(note.length + 0.6);
  const PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  const double level = 0.45 * note.velocity;
  std::size_t pos = 0;
  double previous = 0.0, apIn = 0.0, apOut = 0.0, body = 0.0;
  // The body takes the edge off the pick noise.
  const double bodyCut = 1.0 - std::exp(-kTwoPi * (2500.0 + 5000.0 * brightness) / kSampleRate);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    const double out = loop[pos];
    const double averaged = (1.0 - damping) * out + damping * previous;
    previous = out;
    apOut = allpass * averaged + apIn - allpass * apOut;
    apIn = averaged;
    // Written back only after `out` was read from the same slot, so the loop delays by exactly
    // `length` samples.
    loop[pos] = static_cast<float>(apOut * (t < note.length ? ring : muted));
    pos = pos + 1 == length ? 0 : pos + 1;
    const double attack = std::min(1.0, t / 0.001);
    body += bodyCut * (out - body);
    Put(mix, first + i, static_cast<float>(level * attack * body), pan, send);
  }
}

void PlaySynthBass(StereoMix& mix, const Note& note) {
  const double hz = NoteHz(note.pitch);
  BlepSaw saw;
  Svf filter(800.0, 1.1);
  const std::size_t first = Frame(note.start);
  const std::size_t count = Frame(note.length + 0.3);
  const PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  Decay sweep(0.09 / 16), settle(0.25);  // the sweep steps once every 16 samples
  Release release(note.length, 0.04);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    // The first pass sets the cutoff before a sample is filtered, so the 800 Hz above is never
    // heard. At velocity 1 it starts at 1,860 Hz and is near 785 Hz after 0.09 s.
    if (i % 16 == 0) filter.Set(160.0 + 1700.0 * note.velocity * sweep.Next(), 1.1);
    const double env = std::min(1.0, t / 0.004) * (0.7 + 0.3 * settle.Next()) * release.Next(t);
    if (t > note.length && env < kSilent) break;
    // The sine bypasses the filter, so the fundamental keeps its weight as the cutoff closes.
    const double tone = filter.Next(0.55f * saw.Next(hz)).low + 0.7 * TableSin(hz * t);
    Put(mix, first + i, static_cast<float>(0.5 * note.velocity * env * tone), pan, send);
  }
}

void PlayOrgan(StereoMix& mix, const Note& note) {
  static constexpr double kRatios[] = {0.5, 1.0, 2.0, 4.0};
  static constexpr double kLevels[] = {0.45, 1.0, 0.55, 0.2};
  const double hz = NoteHz(note.pitch);
  const std::size_t first = Frame(note.start);
  const std::size_t count = Frame(note.length + 0.4);
  const PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  Decay percussion(0.15);
  Release release(note.length, 0.06);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    const double env = std::min(1.0, t / 0.006) * release.Next(t);
    if (t > note.length && env < kSilent) break;
    double tone = 0.0;
    // The four levels add up to 2.2 and the percussion to 0.6, so one note at velocity 1 stays
    // within 0.12 * 2.8 = 0.336.
    for (int d = 0; d < 4; ++d) tone += kLevels[d] * TableSin(kRatios[d] * hz * t);
    tone += 0.6 * percussion.Next() * TableSin(3.0 * hz * t);  // percussion drawbar
    Put(mix, first + i, static_cast<float>(0.12 * note.velocity * env * tone), pan, send);
  }
}

void PlayChoirVoice(StereoMix& mix, const Note& note, double vowel, Rng& rng) {
  struct Formant {
    double hz, gain, q;
  };
  // "oo" and "ah" formants of a mixed choir; higher voices sing them a little higher.
  const Formant oo[3] = {{350, 1.0, 6}, {640, 0.35, 8}, {2700, 0.08, 10}};
  const Formant ah[3] = {{760, 1.0, 6}, {1150, 0.55, 8}, {2800, 0.18, 10}};
  const double lift = 1.0 + (note.pitch - 60.0) / 100.0;
  std::vector<Svf> formants;
  double gains[3];
  for (int f = 0; f < 3; ++f) {
    // Vowel 0 gives "oo" and 1 gives "ah"; 0.5 puts the first formant at 555 Hz, times the lift,
    // which is 1.12 at pitch 72.
    const double hz = lift * (oo[f].hz + vowel * (ah[f].hz - oo[f].hz));
    // Both tables hold the same q for each formant, so one serves the whole blend. The band output
    // peaks at q, which the gain divides out.
    const double q = oo[f].q;
    formants.emplace_back(hz, q);
    gains[f] = (oo[f].gain + vowel * (ah[f].gain - oo[f].gain)) / q;  // unity at the peak
  }
  // Braced initialisers run left to right, so these three draws keep their order on every
  // compiler.
  BlepSaw saws[3] = {BlepSaw(rng.Unit()), BlepSaw(rng.Unit()), BlepSaw(rng.Unit())};
  // Slightly apart, so it sounds like a section rather than one singer.
  const double detune[3] = {std::exp2(-0.09 / 12.0), 1.0, std::exp2(0.08 / 12.0)};
  const double baseHz = NoteHz(note.pitch);
  constexpr double kSemitone = 0.0578;  // relative change of frequency for small bends
  const double vibratoHz = 4.8 + 0.8 * rng.Unit();
  const double vibratoPhase = rng.Unit();
  Release release(note.length, 0.25);

  const std::size_t first = Frame(note.start);
  const std::size_t count = Frame(note.length + 3.0);
  const PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    const double env = Swell(t, 0.45) * release.Next(t);
    if (t > note.length && env < kSilent) break;
    const double vibrato = 0.12 * std::min(1.0, t / 0.8) * TableSin(vibratoHz * t + vibratoPhase);
    // The bend reaches 0.12 semitone after 0.8 s, about 3 Hz either way at 440 Hz. The saws keep
    // their own phase, so the moving frequency causes no jumps.
    const double hz = baseHz * (1.0 + vibrato * kSemitone);
    double source = 0.0;
    for (int s = 0; s < 3; ++s) source += saws[s].Next(hz * detune[s]);
    source = source / 3.0 + 0.08 * rng.Bipolar();  // a little breath
    double voice = 0.0;
    for (int f = 0; f < 3; ++f)
      voice += gains[f] * formants[f].Next(static_cast<float>(source)).band;
    Put(mix, first + i, static_cast<float>(0.9 * note.velocity * env * voice), pan, send);
  }
}

void PlayWarmPad(StereoMix& mix, const Note& note) {
  const double hz = NoteHz(note.pitch);
  // The different start phases keep the two saws from beginning in step. Detuned 0.07 semitone
  // each way, they beat at about 1.8 Hz on a 220 Hz note.
  BlepSaw a(0.0), b(0.37);
  Svf filter(700.0 + 500.0 * note.velocity, 0.7);
  const std::size_t first = Frame(note.start);
  const std::size_t count = Frame(note.length + 4.0);
  const PanGains pan = Pan(note.pan);
  const auto send = static_cast<float>(note.send);
  const double up = std::exp2(0.07 / 12.0), down = std::exp2(-0.07 / 12.0);
  Release release(note.length, 0.3);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i * kSamplePeriod;
    const double env = Swell(t, 1.2) * release.Next(t);
    if (t > note.length && env < kSilent) break;
    const double tone =
        filter.Next(0.5f * (a.Next(hz * up) + b.Next(hz * down))).low + 0.3 * TableSin(hz * t);
    Put(mix, first + i, static_cast<float>(0.25 * note.velocity * env * tone), pan, send);
  }
}

void PlayDrum(StereoMix& mix, Drum drum, double start, double velocity, double panPosition,
              Rng& rng) {
  const std::size_t first = Frame(start);
  const PanGains pan = Pan(panPosition);
  switch (drum) {
    case Drum::kKick: {
      double phase = 0.0;
      Decay drop(0.03), bodyFall(0.26), clickFall(0.0015);
      for (std::size_t i = 0; i < Frame(0.5); ++i) {
        // The phase is summed step by step because the pitch falls from 156 Hz towards 46 Hz;
        // multiplying the current frequency by the time would give a wrong pitch.
        phase += (46.0 + 110.0 * drop.Next()) / kSampleRate;
        const double body = TableSin(phase) * bodyFall.Next();
        const double click = 0.25 * rng.Bipolar() * clickFall.Next();
        Put(mix, first + i, static_cast<float>(0.9 * velocity * (body + click)), pan, 0.02f);
      }
      break;
    }
    case Drum::kSnare: {
      Svf rattle(2000.0, 0.8), sizzle(6000.0, 0.7);
      Decay head(0.05), overtone(0.03), wiresFall(0.11);
      for (std::size_t i = 0; i < Frame(0.4); ++i) {
        const double t = i * kSamplePeriod;
        const double tone =
            TableSin(185.0 * t) * head.Next() + 0.5 * TableSin(330.0 * t) * overtone.Next();
        const auto noise = static_cast<float>(rng.Bipolar());
        // Both filters take the same noise sample, so the snare makes one draw per sample.
        const double wires =
            (0.8 * rattle.Next(noise).band + 0.2 * sizzle.Next(noise).high) * wiresFall.Next();
        const double attack = std::min(1.0, t / 0.0008);
        Put(mix, first + i, static_cast<float>(0.5 * velocity * attack * (0.6 * tone + wires)), pan,
            0.25f);
      }
      break;
    }
    case Drum::kClosedHat:
    case Drum::kOpenHat:
    case Drum::kShaker: {
      const bool shaker = drum == Drum::kShaker;
      const double decay = drum == Drum::kOpenHat ? 0.22 : shaker ? 0.05 : 0.03;
      Svf filter(shaker ? 5500.0 : 8000.0, shaker ? 1.5 : 0.7);
      Decay fall(decay);
      // Six time constants bring the level down to about 0.0025. The length also sets the number
      // of draws: 59,094 for an open hat and 8,820 for a closed one.
      for (std::size_t i = 0; i < Frame(6.0 * decay + 0.02); ++i) {
        const double t = i * kSamplePeriod;
        const auto noise = static_cast<float>(rng.Bipolar());
        const auto out = filter.Next(noise);
        const double attack = std::min(1.0, t / (shaker ? 0.012 : 0.0005));
        // The shaker takes the band around 5,500 Hz with a slow 12 ms attack; the hats take what
        // lies above 8,000 Hz and start almost at once.
        const double tone = shaker ? out.band : out.high;
        Put(mix, first + i, static_cast<float>(0.12 * velocity * attack * fall.Next() * tone), pan,
            0.1f);
      }
      break;
    }
  }
}

}  // namespace tornello::demo
