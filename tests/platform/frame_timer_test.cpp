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

}  // namespace
}  // namespace tornello
