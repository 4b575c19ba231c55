// Measures of CD audio (44,100 Hz, 16-bit stereo interleaved, left first) for the demo disc's
// tests: levels, pitch content and brightness.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tornello {

struct Levels {
  double rms;          // both channels, full scale 1.0
  int peak;            // largest sample magnitude, 0..32768
  double mean[2];      // per channel, full scale 1.0
  double correlation;  // of left and right, 1 for mono
};
Levels MeasureLevels(std::span<const std::int16_t> samples);

// Share of the mono mix's energy in each pitch class (0 = C ... 11 = B), from 60 Hz to 2 kHz.
std::array<double, 12> PitchClassShares(std::span<const std::int16_t> samples);

// Amplitude-weighted mean frequency of the mono mix, in Hz.
double SpectralCentroidHz(std::span<const std::int16_t> samples);

}  // namespace tornello
