// Small signal-processing pieces for the demo disc: a seeded noise source, a table sine, a
// band-limited saw, and a state-variable filter. Time is in samples at 44,100 Hz.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tornello::demo {

inline constexpr double kSampleRate = 44100.0;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kSamplePeriod = 1.0 / kSampleRate;  // seconds

// xorshift64*: the same bytes on every run and every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed == 0 ? 0x9e3779b97f4a7c15ULL : seed) {}
  std::uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545f4914f6cdd1dULL;
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double Bipolar() { return 2.0 * Unit() - 1.0; }

 private:
  std::uint64_t state_;
};

// Frequency in Hz of a MIDI note number (69 = A 440 Hz); fractions detune.
inline double NoteHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

inline constexpr int kSineTableSize = 4096;
extern const std::array<float, kSineTableSize + 1> kSineTable;  // one cycle and its first point

// Sine of a phase in cycles, from a table: several times faster than std::sin, error < 1e-6.
inline float TableSin(double cycles) {
  const double position = (cycles - std::floor(cycles)) * kSineTableSize;
  const int index = static_cast<int>(position);
  const float frac = static_cast<float>(position - index);
  return kSineTable[index] + frac * (kSineTable[index + 1] - kSineTable[index]);
}

// Sawtooth in [-1, 1] with its jump smoothed (polyBLEP), so high notes do not alias.
class BlepSaw {
 public:
  explicit BlepSaw(double startPhase = 0.0) : phase_(startPhase) {}
  float Next(double hz) {
    const double dt = hz * kSamplePeriod;
    double value = 2.0 * phase_ - 1.0;
    if (phase_ < dt) {
      const double t = phase_ / dt;
      value -= t + t - t * t - 1.0;
    } else if (phase_ > 1.0 - dt) {
      const double t = (phase_ - 1.0) / dt;
      value -= t * t + t + t + 1.0;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
  }

 private:
  double phase_;
};

// Trapezoidal state-variable filter: stable while its cutoff moves, gives all three outputs.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Svf(double cutoffHz, double q) { Set(cutoffHz, q); }
  void Set(double cutoffHz, double q) {
    const double nyquistGuard = 0.45 * kSampleRate;
    const double g = std::tan(std::numbers::pi * std::fmin(cutoffHz, nyquistGuard) / kSampleRate);
    k_ = static_cast<float>(1.0 / q);
    a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k_)));
    a2_ = static_cast<float>(g) * a1_;
    a3_ = static_cast<float>(g) * a2_;
  }
  Out Next(float in) {
    const float v3 = in - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, in - k_ * v1 - v2};
  }

 private:
  float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

}  // namespace tornello::demo
