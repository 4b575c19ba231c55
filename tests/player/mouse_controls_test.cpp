/*
 * Presses and releases the mouse at given points of the turntable and checks the logged calls and
 * the whole player state. A press inside a button's region clicks, acts at once and holds the
 * button's code in PressedButton until the release, which does nothing but clear it. The close box
 * is the exception: it waits for its click, asks to close and holds no code. Tests compare against
 * a copy of the state with the expected changes made to it, so a side effect on another field
 * fails them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/turntable_rig.h"

namespace tornello {
namespace {

using test::TurntableRig;
using Strings = std::vector<std::string>;

// What a press does: act as a button (its code), close, or nothing at all.
constexpr int kNothing = -1;
// Both values are negative so that they cannot be taken for a button code.
constexpr int kClose = -2;

struct EdgeCase {
  int x, y;
  int effect;
};

class RegionEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RegionEdges, BoundsAreInclusive) {
  const EdgeCase& c = GetParam();
  TurntableRig rig;
  rig.state.PressedButton = 2;  // never set by a press, so any change shows
  const PlayerState before = rig.state;

  rig.turntable.DXDrawMouseDown(c.x, c.y);
  // A miss is silent as well: no click, and the code held before stays.
  if (c.effect == kNothing) {
    EXPECT_TRUE(rig.log.Entries().empty());
    EXPECT_EQ(rig.state, before);
  } else if (c.effect == kClose) {
    // The click is played with waiting before the close is requested, so the sound can finish
    // first.
    EXPECT_EQ(rig.log.Entries(), (Strings{"Click.Play(wait)", "close request"}));
    EXPECT_EQ(rig.state, before);
  } else {
    ASSERT_FALSE(rig.log.Entries().empty());
    // Just the click is checked here, since the calls after it differ from button to button.
    EXPECT_EQ(rig.log.Entries().front(), "Click.Play");
    EXPECT_EQ(rig.state.PressedButton, c.effect);
  }
}

// Each region is tried at two opposite corners and at points just outside. Start/stop covers 542
// to 572 across and 422 to 452 down, both ends included, so 541 and 573 miss. Row 351 belongs to
// noise up and row 352 to noise down, leaving no gap and no overlap.
INSTANTIATE_TEST_SUITE_P(
    Table, RegionEdges,
    ::testing::Values(
        // close box: x from 623, y to 15
        EdgeCase{623, 0, kClose}, EdgeCase{639, 15, kClose}, EdgeCase{622, 0, kNothing},
        EdgeCase{623, 16, kNothing},
        // start/stop
        EdgeCase{542, 422, 1}, EdgeCase{572, 452, 1}, EdgeCase{541, 422, kNothing},
        EdgeCase{542, 421, kNothing}, EdgeCase{573, 452, kNothing}, EdgeCase{572, 453, kNothing},
        // next track, and the gap with the pause button before start/stop
        EdgeCase{468, 422, 3}, EdgeCase{498, 452, 3}, EdgeCase{467, 430, kNothing},
        EdgeCase{499, 430, kNothing}, EdgeCase{520, 437, kNothing},
        // previous track
        EdgeCase{431, 422, 4}, EdgeCase{461, 452, 4}, EdgeCase{430, 430, kNothing},
        EdgeCase{462, 430, kNothing},
        // time mode
        EdgeCase{34, 30, 5}, EdgeCase{45, 59, 5}, EdgeCase{33, 40, kNothing},
        EdgeCase{46, 40, kNothing}, EdgeCase{40, 29, kNothing}, EdgeCase{40, 60, kNothing},
        // noise up and down meet between rows 351 and 352
        EdgeCase{34, 323, 6}, EdgeCase{45, 351, 6}, EdgeCase{40, 322, kNothing},
        EdgeCase{34, 352, 7}, EdgeCase{45, 380, 7}, EdgeCase{40, 381, kNothing},
        // jumping
        EdgeCase{34, 392, 8}, EdgeCase{45, 421, 8}, EdgeCase{40, 391, kNothing},
        EdgeCase{40, 422, kNothing}, EdgeCase{46, 400, kNothing},
        // the knobs at the bottom left have no region
        EdgeCase{120, 430, kNothing}));

struct ButtonCase {
  const char* name;
  int x, y;
  std::function<void(PlayerState&)> before;
  Strings calls;
  // Applied to a copy taken before the press, so a field it does not set must come out of the
  // press unchanged.
  std::function<void(PlayerState&)> after;
};

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, ActAndHoldTheirCode) {
  const ButtonCase& c = GetParam();
  TurntableRig rig;
  c.before(rig.state);
  PlayerState expected = rig.state;
  c.after(expected);

  rig.turntable.DXDrawMouseDown(c.x, c.y);
  EXPECT_EQ(rig.log.Entries(), c.calls);
  EXPECT_EQ(rig.state, expected);
}

// The track buttons set the tmsf format before they move, because a tick may have left the drive
// in milliseconds. The noise buttons send the volume even when the level is already at its limit
// and does not change.
INSTANTIATE_TEST_SUITE_P(
    Table, Buttons,
    ::testing::Values(
        ButtonCase{"StartResetsTheTimelineOnly",
                   550,
                   430,
                   [](PlayerState& s) {
                     // Values left by an earlier run. The start clears the arm time and the cue
                     // count but keeps the platter phase and label angle, so the record turns on
                     // from where it stood. It makes no drive call; the ticks start the drive once
                     // the arm is down.
                     s.ArmTime = 63;
                     s.CueCount = 2;
                     s.PlatterPhase = 14;
                     s.LabelAngle = 900;
                   },
                   {"Click.Play"},
                   [](PlayerState& s) {
                     s.Playing = true;
                     s.ArmTime = 0;
                     s.CueCount = 0;
                     s.PressedButton = 1;
                   }},
        ButtonCase{"StopSilencesStopsAndRewinds",
                   550,
                   430,
                   [](PlayerState& s) {
                     // Stopping in mid swing leaves the arm time at 20, and the next start sets it
                     // back to 0. Trace is silenced before the drive is stopped, and the rewind
                     // comes last.
                     s.Playing = true;
                     s.ArmTime = 20;
                   },
                   {"Click.Play", "Trace.Stop", "cd.Stop", "cd.Rewind"},
                   [](PlayerState& s) {
                     s.Playing = false;
                     s.PressedButton = 1;
                   }},
        ButtonCase{"NextTrack",
                   480,
                   440,
                   [](PlayerState&) {},
                   {"Click.Play", "cd.SetTimeFormat(tmsf)", "cd.Next"},
                   [](PlayerState& s) { s.PressedButton = 3; }},
        ButtonCase{"PreviousTrack",
                   440,
                   440,
                   [](PlayerState& s) { s.Playing = true; },
                   {"Click.Play", "cd.SetTimeFormat(tmsf)", "cd.Previous"},
                   [](PlayerState& s) { s.PressedButton = 4; }},
        ButtonCase{"TimeMode",
                   40,
                   45,
                   [](PlayerState&) {},
                   {"Click.Play"},
                   [](PlayerState& s) {
                     // This flag flips with each press, while TotalMode changes only when this one
                     // goes back to false.
                     s.RemainMode = true;
                     s.PressedButton = 5;
                   }},
        ButtonCase{"NoiseUp",
                   40,
                   330,
                   [](PlayerState& s) { s.NoiseVolume = 60; },
                   {"Click.Play", "ArmDown.SetVolume(-900)", "Trace.SetVolume(-900)"},
                   [](PlayerState& s) {
                     // The volume is (level - 100) * 30, so level 70 gives -900.
                     s.NoiseVolume = 70;
                     s.PressedButton = 6;
                   }},
        ButtonCase{"NoiseUpAtTheTopStaysAndStillSetsTheVolume",
                   40,
                   330,
                   [](PlayerState&) {},
                   {"Click.Play", "ArmDown.SetVolume(0)", "Trace.SetVolume(0)"},
                   [](PlayerState& s) { s.PressedButton = 6; }},
        ButtonCase{"NoiseDownToZeroSilences",
                   40,
                   360,
                   [](PlayerState& s) { s.NoiseVolume = 10; },
                   {"Click.Play", "ArmDown.SetVolume(-10000)", "Trace.SetVolume(-10000)"},
                   [](PlayerState& s) {
                     // Level 0 leaves the formula, which would give -3000, and sends -10000 so
                     // that the noise is gone altogether.
                     s.NoiseVolume = 0;
                     s.PressedButton = 7;
                   }},
        ButtonCase{"NoiseDownAtTheBottomStays",
                   40,
                   360,
                   [](PlayerState& s) { s.NoiseVolume = 0; },
                   {"Click.Play", "ArmDown.SetVolume(-10000)", "Trace.SetVolume(-10000)"},
                   [](PlayerState& s) { s.PressedButton = 7; }},
        ButtonCase{"JumpingOn",
                   40,
                   400,
                   [](PlayerState&) {},
                   {"Click.Play"},
                   [](PlayerState& s) {
                     s.Jumping = true;
                     s.PressedButton = 8;
                   }},
        ButtonCase{"JumpingOff",
                   40,
                   400,
                   [](PlayerState& s) { s.Jumping = true; },
                   {"Click.Play"},
                   [](PlayerState& s) {
                     s.Jumping = false;
                     s.PressedButton = 8;
                   }},
        ButtonCase{"CloseBoxClicksToTheEndThenAsksToClose",
                   630,
                   5,
                   [](PlayerState& s) { s.Playing = true; },
                   {"Click.Play(wait)", "close request"},
                   [](PlayerState&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses one rig for all twenty presses, so each starts from the level the last one left. The first
// relies on a new rig standing at level 100.
TEST(NoiseButtons, SetTheVolumeOfTheLevelTable) {
  // Level after the press, and the volume of "ArmDown" and "Trace" in hundredths of a decibel:
  // down from 100 to 0, then up again.
  const std::pair<int, int> down[] = {{90, -300},  {80, -600},  {70, -900},  {60, -1200},
                                      {50, -1500}, {40, -1800}, {30, -2100}, {20, -2400},
                                      {10, -2700}, {0, -10000}};
  const std::pair<int, int> up[] = {{10, -2700}, {20, -2400}, {30, -2100}, {40, -1800}, {50, -1500},
                                    {60, -1200}, {70, -900},  {80, -600},  {90, -300},  {100, 0}};
  TurntableRig rig;
  // The log is cleared for each press so that the calls of one level are not counted with those of
  // the next.
  const auto press = [&](int y, const std::pair<int, int>& level) {
    rig.log.Clear();
    // Column 40 lies within both noise buttons; the row picks one, 370 for down and 340 for up.
    rig.turntable.DXDrawMouseDown(40, y);
    rig.turntable.DXDrawMouseUp();
    EXPECT_EQ(rig.state.NoiseVolume, level.first);
    const std::string volume = "(" + std::to_string(level.second) + ")";
    // Both sounds must get the same volume, ArmDown first.
    EXPECT_EQ(rig.log.Matching({"ArmDown.", "Trace."}),
              (Strings{"ArmDown.SetVolume" + volume, "Trace.SetVolume" + volume}));
  };
  for (const auto& level : down) press(370, level);
  for (const auto& level : up) press(340, level);
}

TEST(TimeModeButton, CyclesThroughTheFourModesAndLightsTheirLamps) {
  // (RemainMode, TotalMode) after each press, and the lamps the next tick lights.
  struct Press {
    // The two flags count like a two-bit number with RemainMode as the low bit: off, remain,
    // total, both, then off again.
    bool remain, total;
    Strings lamps;
  };
  const Press presses[] = {
      {true, false, {test::PatternDraw("LED Remain", 0, 43, 81)}},
      {false, true, {test::PatternDraw("LED Total", 0, 37, 81)}},
      {true,
       true,
       {test::PatternDraw("LED Total", 0, 37, 81), test::PatternDraw("LED Remain", 0, 43, 81)}},
      {false, false, {}},
  };
  TurntableRig rig;
  for (const Press& press : presses) {
    rig.turntable.DXDrawMouseDown(40, 45);
    rig.turntable.DXDrawMouseUp();
    EXPECT_EQ(rig.state.RemainMode, press.remain);
    EXPECT_EQ(rig.state.TotalMode, press.total);
    rig.log.Clear();
    // The press itself draws nothing; the lamps appear with the next tick, total before remain
    // when both are lit.
    rig.turntable.DXTimerTimer(1);
    EXPECT_EQ(rig.log.Matching({"draw LED Total", "draw LED Remain"}), press.lamps);
  }
}

TEST(MouseRelease, ClearsThePressedButtonWhereverAndWhateverWasPressed) {
  TurntableRig rig;
  // The time mode, noise up and start/stop buttons, pressed in turn on one rig, so the state
  // changed by one is carried into the next.
  for (const auto& [x, y] : {std::pair{40, 45}, std::pair{40, 330}, std::pair{550, 430}}) {
    rig.turntable.DXDrawMouseDown(x, y);
    ASSERT_NE(rig.state.PressedButton, 0);
    rig.log.Clear();
    // Taken after the press, so the release may clear the code but must not undo the mode, level
    // or playback the press has set.
    const PlayerState beforeRelease = rig.state;
    rig.turntable.DXDrawMouseUp();
    PlayerState expected = beforeRelease;
    expected.PressedButton = 0;
    EXPECT_EQ(rig.state, expected);
    EXPECT_TRUE(rig.log.Entries().empty());
  }
  // A release with nothing held changes nothing else.
  const PlayerState idle = rig.state;
  rig.turntable.DXDrawMouseUp();
  EXPECT_EQ(rig.state, idle);
  EXPECT_TRUE(rig.log.Entries().empty());
}

}  // namespace
}  // namespace tornello
