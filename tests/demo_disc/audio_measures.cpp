/*
 * Measures interleaved 16-bit stereo: levels straight from the samples, pitch content and
 * brightness from a spectrum. Both spectral measures mix to mono, window blocks of 8192 frames,
 * transform each and add up the magnitudes. Calls share no state, and empty input gives zeros.
 */
#include "tests/demo_disc/audio_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tornello {
namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kFftSize = 8192;

// Transforms in place, without scaling; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& x) {
  const std::size_t n = x.size();
  // Puts the values in bit-reversed order, j being i with its bits mirrored. For n = 8, 1 swaps
  // with 4 while 2 stays; i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Each pass joins neighbouring transforms of len / 2 into one of len, until a single one spans
  // the block.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto a = x[i + k], b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}

std::vector<double> Mono(std::span<const std::int16_t> samples) {
  std::vector<double> mono(samples.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // 65536 is 2 for the average times 32768 for full scale.
    mono[i] = (samples[2 * i] + samples[2 * i + 1]) / 65536.0;
  }
  return mono;
}

// Magnitude spectrum (bins 0..kFftSize/2) averaged over Hann-windowed blocks.
std::vector<double> AverageSpectrum(std::span<const std::int16_t> samples) {
  const std::vector<double> mono = Mono(samples);
  std::vector<double> sum(kFftSize / 2 + 1, 0.0);
  std::vector<std::complex<double>> block(kFftSize);
  // A last partial block is dropped, so less than 8192 frames, about 0.19 s, gives an all-zero
  // spectrum.
  for (std::size_t start = 0; start + kFftSize <= mono.size(); start += kFftSize) {
    for (std::size_t i = 0; i < kFftSize; ++i) {
      const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftSize);
      block[i] = mono[start + i] * window;
    }
    Fft(block);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += std::abs(block[k]);
  }
  // The sum is not divided by the number of blocks; that common factor cancels in both callers'
  // ratios.
  return sum;
}

}  // namespace

Levels MeasureLevels(std::span<const std::int16_t> samples) {
  Levels levels{0.0, 0, {0.0, 0.0}, 0.0};
  double squares[2] = {0.0, 0.0}, cross = 0.0;
  const std::size_t frames = samples.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    const double l = samples[2 * i] / 32768.0, r = samples[2 * i + 1] / 32768.0;
    levels.mean[0] += l;
    levels.mean[1] += r;
    squares[0] += l * l;
    squares[1] += r * r;
    cross += l * r;
    levels.peak =
        std::max({levels.peak, std::abs(int{samples[2 * i]}), std::abs(int{samples[2 * i + 1]})});
  }
  if (frames == 0) return levels;
  levels.mean[0] /= frames;
  levels.mean[1] /= frames;
  levels.rms = std::sqrt((squares[0] + squares[1]) / (2.0 * frames));
  // The floor keeps a silent channel from dividing by zero; the result is then 0.
  levels.correlation = cross / std::sqrt(std::max(squares[0] * squares[1], 1e-30));
  return levels;
}

std::array<double, 12> PitchClassShares(std::span<const std::int16_t> samples) {
  const std::vector<double> spectrum = AverageSpectrum(samples);
  std::array<double, 12> energy{};
  double total = 0.0;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    const double hz = k * kRate / kFftSize;
    if (hz < 60.0 || hz > 2000.0) continue;
    // 440 Hz is note 69, and 69 % 12 = 9 is A. From 60 Hz up the notes stay positive, so the
    // remainder is a valid index.
    const double note = 69.0 + 12.0 * std::log2(hz / 440.0);
    const int pitchClass = static_cast<int>(std::lround(note)) % 12;
    energy[pitchClass] += spectrum[k] * spectrum[k];
    total += spectrum[k] * spectrum[k];
  }
  if (total > 0.0) {
    for (double& e : energy) e /= total;
  }
  return energy;
}

double SpectralCentroidHz(std::span<const std::int16_t> samples) {
  const std::vector<double> spectrum = AverageSpectrum(samples);
  double weighted = 0.0, total = 0.0;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    weighted += spectrum[k] * k * kRate / kFftSize;
    total += spectrum[k];
  }
  return total > 0.0 ? weighted / total : 0.0;
}

}  // namespace tornello
