/*
 * Checks how a player's state starts out, using scripted random answers, and the two sources of
 * chance behind it: the seeded generator and the seed taken from the time of day.
 */
#include "player/player_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "player/random_generator.h"
#include "tests/fakes/scripted_random.h"

namespace tornello {
namespace {

TEST(StartingState, SetsTheDefaultsAndDrawsTheLabelThenItsAngle) {
  test::ScriptedRandom random;
  // The highest answer each request allows, for bounds of 2 and 256.
  random.answers = {1, 255};
  const PlayerState state = StartingState(random);

  // The bounds are compared in order, so drawing the angle before the label fails here.
  EXPECT_EQ(random.counts, (std::vector<int>{2, 256}));
  EXPECT_EQ(state.LabelIndex, 1);
  EXPECT_EQ(state.LabelAngle, 255);
  EXPECT_FALSE(state.Playing);
  EXPECT_EQ(state.NoiseVolume, 100);
  EXPECT_FALSE(state.TotalMode);
  EXPECT_FALSE(state.RemainMode);
  EXPECT_FALSE(state.Jumping);
  EXPECT_EQ(state.PressedButton, 0);
  EXPECT_EQ(state.PlatterPhase, 0);
  EXPECT_EQ(state.ArmTime, 0);
  EXPECT_EQ(state.CueCount, 0);
  EXPECT_EQ(state.DiscLength, 0);
  EXPECT_EQ(state.DiscTicks, 0);
}

TEST(SeededRandom, StaysInRangeReachesEveryValueAndRepeatsForOneSeed) {
  SeededRandom first(12345);
  SeededRandom second(12345);
  std::set<int> labels;
  std::set<int> angles;
  for (int i = 0; i < 4000; ++i) {
    const int label = first.Uniform(2);
    const int angle = first.Uniform(256);
    // Both generators must get the same calls in the same order to stay in step.
    ASSERT_EQ(label, second.Uniform(2));
    ASSERT_EQ(angle, second.Uniform(256));
    labels.insert(label);
    angles.insert(angle);
  }
  EXPECT_EQ(labels, (std::set<int>{0, 1}));
  // About 16 draws per angle are expected, and the fixed seed makes the outcome repeatable.
  EXPECT_EQ(angles.size(), 256u);
  EXPECT_EQ(*angles.begin(), 0);
  EXPECT_EQ(*angles.rbegin(), 255);
}

TEST(TimeOfDaySeed, CountsMillisecondsSinceMidnight) {
  using namespace std::chrono;
  const sys_days day = 2026y / March / 14;
  EXPECT_EQ(TimeOfDaySeed(day), 0u);
  // 13:05:07.009 gives 47,107,009.
  EXPECT_EQ(TimeOfDaySeed(day + 13h + 5min + 7s + 9ms), ((13 * 60 + 5) * 60 + 7) * 1000u + 9);
  EXPECT_EQ(TimeOfDaySeed(day + 24h - 1ms), 86'399'999u);
}

}  // namespace
}  // namespace tornello
