/*
 * Measures from the last tick, or from activation, and turns the time elapsed into a count of
 * whole intervals.
 */
#include "platform/frame_timer.h"

#include <algorithm>

namespace tornello {

TDXTimer::TDXTimer(const Clock& clock, int intervalMs) : clock_(clock), interval_(intervalMs) {}

void TDXTimer::SetActive(bool active) {
  if (active && !active_) lastTickMs_ = clock_.NowMs();
  active_ = active;
}

std::optional<int> TDXTimer::PollAt(std::int64_t now, int earlyMs) {
  if (!active_) return std::nullopt;
  const std::int64_t elapsed = now - lastTickMs_;
  if (elapsed < interval_ - std::clamp(earlyMs, 0, interval_)) return std::nullopt;
  lastTickMs_ = now;
  // With an interval of 100, 250 ms gives 2 and drops 50; 92 ms with earlyMs 10 gives 0, raised to
  // 1.
  return static_cast<int>(std::clamp<std::int64_t>(elapsed / interval_, 1, INT32_MAX));
}

std::optional<std::int64_t> TDXTimer::MsUntilDueAt(std::int64_t now) const {
  if (!active_) return std::nullopt;
  return std::max<std::int64_t>(0, lastTickMs_ + interval_ - now);
}

}  // namespace tornello
