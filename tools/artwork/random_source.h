// A small seeded random generator, so that every generated asset is the same on every run.
#pragma once

#include <cstdint>

namespace tornello::artwork {

// SplitMix64: tiny, fast and fully determined by its seed.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

  // Uniform in [-1, 1).
  double Signed() { return Unit() * 2.0 - 1.0; }

  // Uniform in [low, high).
  double Between(double low, double high) { return low + (high - low) * Unit(); }

  // Roughly normal with mean 0 and deviation 1 (sum of four uniforms, scaled).
  double Gaussian() { return (Unit() + Unit() + Unit() + Unit() - 2.0) * 1.7320508075688772; }

 private:
  std::uint64_t state_;
};

}  // namespace tornello::artwork
