// Uniform random integers for the label choice: a generator seeded once from the time of day,
// behind an interface that tests replace with scripted answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace tornello {

class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  // A uniformly drawn integer from 0 to count - 1; count is at least 1.
  virtual int Uniform(int count) = 0;
};

class SeededRandom final : public RandomGenerator {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
  // Seeded from the system clock's time of day, as the program does once at start-up.
  static SeededRandom FromTimeOfDay();
  int Uniform(int count) override;

 private:
  std::mt19937 engine_;
};

// Milliseconds since midnight (UTC) of the given moment, 0..86,399,999.
std::uint32_t TimeOfDaySeed(std::chrono::system_clock::time_point now);

}  // namespace tornello
