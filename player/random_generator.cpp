/*
 * Draws the label's random numbers and makes their seed from the clock.
 */
#include "player/random_generator.h"

namespace tornello {

int SeededRandom::Uniform(int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(engine_);
}

SeededRandom SeededRandom::FromTimeOfDay() {
  return SeededRandom(TimeOfDaySeed(std::chrono::system_clock::now()));
}

std::uint32_t TimeOfDaySeed(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch());
  // floor rounds down even before 1970, keeping the remainder non-negative: -1 ms gives
  // 86,399,999.
  const auto sinceMidnight = sinceEpoch - floor<days>(sinceEpoch);
  return static_cast<std::uint32_t>(sinceMidnight.count());
}

}  // namespace tornello
