#include "platform/frame_timer.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

TEST(FrameTimer, LagCountIsWholeIntervalsSinceThePreviousTick) {
  struct Step {
    std::int64_t advanceMs;
    std::optional<int> lag;
  };
  const Step steps[] = {
      {99, std::nullopt},  // not yet one interval
      {1, 1},              // 100 ms
      {250, 2},            // remainder dropped...
      {50, std::nullopt},  // ...so 50 ms later nothing is due
      {50, 1},
      {2500, 25},  // no upper bound
      {100, 1},
  };
  ManualClock clock;
  TDXTimer timer(clock);
  timer.SetActive(true);
  for (const Step& step : steps) {
    clock.Advance(step.advanceMs);
    EXPECT_EQ(timer.Poll(), step.lag) << "at " << clock.NowMs() << " ms";
  }
}

TEST(FrameTimer, NoTickWhileInactiveAndReactivationCountsFromItsMoment) {
  ManualClock clock;
  TDXTimer timer(clock);
  EXPECT_EQ(timer.Poll(), std::nullopt);
  EXPECT_EQ(timer.MsUntilDue(), std::nullopt);

  timer.SetActive(true);
  clock.Advance(100);
  EXPECT_EQ(timer.Poll(), 1);

  timer.SetActive(false);
  clock.Advance(10'000);
  EXPECT_EQ(timer.Poll(), std::nullopt);

  timer.SetActive(true);
  EXPECT_EQ(timer.MsUntilDue(), 100);
  clock.Advance(60);
  EXPECT_EQ(timer.Poll(), std::nullopt);
  EXPECT_EQ(timer.MsUntilDue(), 40);
  clock.Advance(40);
  EXPECT_EQ(timer.Poll(), 1);
}

TEST(FrameTimer, ActivatingTwiceDoesNotRestartTheInterval) {
  ManualClock clock;
  TDXTimer timer(clock);
  timer.SetActive(true);
  clock.Advance(80);
  timer.SetActive(true);
  clock.Advance(20);
  EXPECT_EQ(timer.Poll(), 1);
}

// A slow timer polled at another timer's wake-ups: ticks that near due count as due, so it
// shares those wake-ups; polled without that leeway it keeps its own interval.
TEST(FrameTimer, ATickDueWithinTheEarlyMarginCountsAsDue) {
  struct Step {
    std::int64_t advanceMs;
    int earlyMs;
    std::optional<int> lag;
  };
  const Step steps[] = {
      {349, 150, std::nullopt},  // 151 ms before due
      {1, 150, 1},               // 150 ms before due: a tick of lag 1, and the interval restarts
      {499, 0, std::nullopt},    // no leeway: not yet
      {1, 0, 1},
      {100, 500, 1},   // the whole interval early at most
      {100, 900, 1},   // more leeway than the interval counts as the interval
      {1250, 150, 2},  // late ticks keep their lag count
  };
  ManualClock clock;
  TDXTimer timer(clock, 500);
  timer.SetActive(true);
  for (const Step& step : steps) {
    clock.Advance(step.advanceMs);
    EXPECT_EQ(timer.Poll(step.earlyMs), step.lag) << "at " << clock.NowMs() << " ms";
  }
}

}  // namespace
}  // namespace tornello
