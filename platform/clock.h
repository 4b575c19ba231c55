// The one millisecond clock: a steady system clock, or a manual one that tests step by hand.
#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>

namespace tornello {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed point; never goes backwards.
  virtual std::int64_t NowMs() const = 0;
};

class SteadyClock final : public Clock {
 public:
  // The clock steady_clock reads, asked directly: it is read first after every wake-up, when
  // each library touched is cold, and this way one library fewer is.
  std::int64_t NowMs() const override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
  }
};

// Safe to read from device threads while a test advances it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0) : now_(startMs) {}
  std::int64_t NowMs() const override { return now_.load(); }
  void Advance(std::int64_t ms) { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace tornello
