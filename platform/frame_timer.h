// The frame timer: ticks at least one interval apart, each carrying its lag count, only while
// the application is active. Times are milliseconds of the program's one Clock.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace tornello {

class TDXTimer {
 public:
  explicit TDXTimer(const Clock& clock, int intervalMs = 100);

  int Interval() const { return interval_; }
  bool Active() const { return active_; }
  // Becoming active measures the next tick from this moment, so no backlog builds up while
  // the application was inactive.
  void SetActive(bool active);

  // The lag count when a tick is due: whole intervals since the previous tick, at least 1,
  // without upper bound. The remainder is dropped: the next interval runs from now.
  // earlyMs (0 to the interval): a tick due within that many milliseconds counts as due now.
  std::optional<int> Poll(int earlyMs = 0) { return PollAt(clock_.NowMs(), earlyMs); }
  // Milliseconds until the next tick is due (0 when due now); nullopt while inactive.
  std::optional<std::int64_t> MsUntilDue() const { return MsUntilDueAt(clock_.NowMs()); }
  // The same at nowMs, read from the timer's clock once for several timers.
  std::optional<int> PollAt(std::int64_t nowMs, int earlyMs = 0);
  std::optional<std::int64_t> MsUntilDueAt(std::int64_t nowMs) const;

 private:
  const Clock& clock_;
  int interval_;
  bool active_ = false;
  std::int64_t lastTickMs_ = 0;
};

}  // namespace tornello
