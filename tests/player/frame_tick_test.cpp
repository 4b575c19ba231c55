/*
 * Drives the turntable's timer tick against fakes for the display, pictures, sounds and drive, and
 * checks the calls they log and the player state left behind. The tests fill the rig's state, call
 * DXTimerTimer with a lag and compare the log, whole or filtered; the timeline tests start with a
 * mouse press instead and take the lag from a timer on a manual clock. The record and label show
 * the state a tick finds, while the arm shows the arm time already advanced, so expected values
 * mix old and new counters. An error leaves the earlier changes of its tick in place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_timer.h"
#include "tests/fakes/turntable_rig.h"

namespace tornello {
namespace {

using test::PatternDraw;
using test::RotatedDraw;
using test::Tmsf;
using test::TurntableRig;
using Strings = std::vector<std::string>;

// Fifty minutes in milliseconds. A tracking arm stands at 18 + 17 * (position - start) / length
// with the fraction dropped, so the middle of the disc gives 18 + 8 = 26.
constexpr std::int32_t kDiscLength = 3'000'000;
// Track 1 of a standard disc starts at 00:02:00.
constexpr std::int32_t kDiscStart = 2'000;

// The log entry for an arm at the given angle; place, size and pivot do not change between tests.
std::string ArmAt(int angle) { return RotatedDraw("Arm", 0, 497, 105, 96, 380, 0.32, 0.21, angle); }

// The angle is in drawn units, a tenth of state.LabelAngle with the fraction dropped: 1234 is
// drawn as 123. A full turn is 256 of these, hence 2560 in the state.
std::string LabelAt(int index, int angle) {
  return RotatedDraw("LPLabel" + std::to_string(index), 0, 274, 228, 133, 133, 0.5, 0.5, angle);
}

// A disc in a closed drive, 50:00 long from its start at 00:02:00, at its middle; the length
// and start are already captured.
void LoadDisc(TurntableRig& rig, std::uint32_t positionMs = kDiscStart + kDiscLength / 2) {
  // Track 2 at 1:05, which gives the panel digits 5, 0, 1 and 2. The position is set in two
  // formats because a tick that tracks the disc asks for both.
  rig.cd.position[TimeFormat::Tmsf] = Tmsf(2, 1, 5, 0);
  rig.cd.position[TimeFormat::Milliseconds] = positionMs;
  rig.cd.length[TimeFormat::Milliseconds] = kDiscLength;
  rig.cd.start[TimeFormat::Milliseconds] = kDiscStart;
  // A positive captured length is not asked for again, which keeps length queries out of the
  // expected logs.
  rig.state.DiscLength = kDiscLength;
  rig.state.DiscStart = kDiscStart;
  rig.state.DiscTicks = 1;
  // With level 0 the panel draws no noise bars and a single digit, so the full call list stays
  // short.
  rig.state.NoiseVolume = 0;
}

// Compares the complete log of a playing frame, so moving a draw or device call breaks it. The
// order decides what covers what: the base lies under the panel, the record under its label, the
// label under the arm, and the pressed button comes last before Present.
TEST(FrameTick, ComposesTheFrameInPaintersOrder) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.Playing = true;
  // One step of lag brings the arm time to 63, where the drive is told to play. With CueCount at 1
  // the first cue counts as done, so Trace is the only one still due.
  rig.state.ArmTime = 62;
  rig.state.CueCount = 1;
  // The tens digit 1 is odd, so LP3 is drawn. Afterwards 12 + 10 = 22 loses 20 and leaves 2.
  rig.state.PlatterPhase = 12;
  rig.state.LabelAngle = 1234;
  rig.state.PressedButton = 6;

  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.log.Entries(), (Strings{"display.CanDraw",
                                        PatternDraw("CloseBox", 0, 623, 0),
                                        PatternDraw("Base", 0, 16, 20),
                                        "cd.SetNoWait",
                                        "cd.Mode",
                                        "text (18,462) Version β3 / Feb. 15, 1999",
                                        "text (558,462) Tornello '26",
                                        "cd.SetTimeFormat(tmsf)",
                                        "cd.Position",
                                        PatternDraw("NumberS", 0, 30, 275),
                                        PatternDraw("LED Disk", 0, 28, 81),
                                        PatternDraw("NumberL", 5, 30, 117),
                                        PatternDraw("NumberL", 0, 30, 130),
                                        PatternDraw("NumberL", 1, 30, 147),
                                        PatternDraw("NumberL", 2, 30, 178),
                                        PatternDraw("LP3", 0, 88, 43),
                                        LabelAt(1, 123),
                                        "cd.SetTimeFormat(ms)",
                                        "cd.Position",
                                        ArmAt(26),
                                        "Trace.Play",
                                        "cd.Play",
                                        PatternDraw("DownButton", 1, 34, 323),
                                        "display.Present"}));
  EXPECT_EQ(rig.state.ArmTime, 63);
  EXPECT_EQ(rig.state.CueCount, 2);
  EXPECT_EQ(rig.state.PlatterPhase, 2);
  EXPECT_EQ(rig.state.LabelAngle, 1234 + 142);
}

// The lag of such a tick is lost: with lag 3 no counter advances, not even DiscTicks, and the
// drive is not asked for anything.
TEST(FrameTick, DoesNothingWhileTheDisplayCannotDraw) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.Playing = true;
  rig.state.ArmTime = 62;
  rig.display.canDraw = false;
  const PlayerState before = rig.state;

  rig.turntable.DXTimerTimer(3);
  EXPECT_EQ(rig.log.Entries(), Strings{"display.CanDraw"});
  EXPECT_EQ(rig.state, before);
}

// Steps of a timeline: `ticks` ticks in a row, each `ms` after the one before, with the device
// in `mode`; `pressStop` presses start/stop once before the first of them.
struct Step {
  int ticks;
  // A multiple of 100, since the timer yields one unit of lag per 100 ms: 200 gives lag 2 and 7000
  // gives lag 70. A shorter step could leave a poll without a lag, which ends the test at its
  // assertion.
  int ms;
  CdMode mode = CdMode::Stopped;
  bool pressStop = false;
};

// The steps follow one another on the same rig, so the arm time adds up over them. ArmDown is due
// at 43, Trace at 48 and the drive at 63, and a cue fires on the first tick that reaches or passes
// its point: with lag 2 ArmDown comes at tick 22, where the arm time is 44.
struct TimelineCase {
  const char* name;
  std::vector<Step> steps;
  // "TICK: CALL" for every cue, play, stop and rewind, TICK counted from 1 after the start.
  Strings events;
};

class Timeline : public ::testing::TestWithParam<TimelineCase> {};

// The lags come from the timer rather than from the table, so the step from elapsed time to lag is
// covered as well.
TEST_P(Timeline, FiresTheCuesAndPlayAtTheirPoints) {
  const TimelineCase& c = GetParam();
  TurntableRig rig;
  LoadDisc(rig);
  // Zeros for whatever random numbers the run may draw, so that its course is always the same.
  rig.random.answers.assign(200, 0);
  // Starting through the button sets the arm time and the cue count to 0, the point from which the
  // tick numbers are counted.
  rig.turntable.DXDrawMouseDown(550, 430);
  rig.turntable.DXDrawMouseUp();
  ASSERT_TRUE(rig.state.Playing);

  ManualClock clock;
  TDXTimer timer(clock);
  // Activated before the clock moves, so the first step counts in full.
  timer.SetActive(true);
  Strings events;
  int tick = 0;
  for (const Step& step : c.steps) {
    for (int i = 0; i < step.ticks; ++i) {
      ++tick;
      // Cleared before a possible press, so the calls of the stop button and those of the tick
      // land under the same number. It also drops the calls made by the start.
      rig.log.Clear();
      rig.cd.mode = step.mode;
      if (step.pressStop && i == 0) {
        rig.turntable.DXDrawMouseDown(550, 430);
        rig.turntable.DXDrawMouseUp();
      }
      clock.Advance(step.ms);
      const std::optional<int> lag = timer.Poll();
      ASSERT_TRUE(lag.has_value());
      rig.turntable.DXTimerTimer(*lag);
      // Button clicks and drawing are filtered out. What remains keeps its logged order, which
      // matters when one tick fires several events.
      for (const std::string& call :
           rig.log.Matching({"ArmDown.", "Trace.", "cd.Play", "cd.Stop", "cd.Rewind"})) {
        events.push_back(std::to_string(tick) + ": " + call);
      }
      // An open drive shows neither record nor label, yet the arm is still drawn and the cues run
      // on.
      const bool open = step.mode == CdMode::Open;
      EXPECT_EQ(rig.log.Matching({"draw LP2", "draw LP3"}).size(), open ? 0u : 1u) << tick;
      EXPECT_EQ(rig.log.Matching({"rotated LPLabel"}).size(), open ? 0u : 1u) << tick;
      EXPECT_EQ(rig.log.Matching({"rotated Arm"}).size(), 1u) << tick;
    }
  }
  EXPECT_EQ(events, c.events);
}

// In BothCuesInOneTick the arm time is 42 after 42 ticks; lag 6 makes it 48 and both cues fire,
// lag 14 makes it 62 with nothing due, and the last tick reaches 63. The arm time stays at 63, and
// each further tick that finds the drive not playing sends cd.Play again, hence three of them in
// LagOne. After a stop during the swing-in no cue fires any more.
INSTANTIATE_TEST_SUITE_P(
    FromAStart, Timeline,
    ::testing::Values(
        TimelineCase{
            "LagOne",
            {{65, 100}},
            {"43: ArmDown.Play", "48: Trace.Play", "63: cd.Play", "64: cd.Play", "65: cd.Play"}},
        TimelineCase{"LagTwo",
                     {{33, 200}},
                     {"22: ArmDown.Play", "24: Trace.Play", "32: cd.Play", "33: cd.Play"}},
        TimelineCase{
            "LagTwentyFive", {{3, 2500}}, {"2: ArmDown.Play", "2: Trace.Play", "3: cd.Play"}},
        TimelineCase{"LagSeventy", {{1, 7000}}, {"1: ArmDown.Play", "1: Trace.Play", "1: cd.Play"}},
        TimelineCase{"BothCuesInOneTick",
                     {{42, 100}, {1, 600}, {1, 1400}, {1, 100}},
                     {"43: ArmDown.Play", "43: Trace.Play", "45: cd.Play"}},
        TimelineCase{"PlayOnlyWhileTheDeviceIsNotPlaying",
                     {{63, 100}, {2, 100, CdMode::Playing}, {1, 100, CdMode::Stopped}},
                     {"43: ArmDown.Play", "48: Trace.Play", "63: cd.Play", "66: cd.Play"}},
        TimelineCase{"StopDuringSwingIn",
                     {{20, 100}, {50, 100, CdMode::Stopped, true}},
                     {"21: Trace.Stop", "21: cd.Stop", "21: cd.Rewind"}},
        TimelineCase{"DriveOpenWhilePlaying",
                     {{64, 100, CdMode::Open}},
                     {"43: ArmDown.Play", "48: Trace.Play", "63: cd.Play", "64: cd.Play"}},
        TimelineCase{"DeviceAlreadyPlaying",
                     {{62, 100}, {3, 100, CdMode::Playing}},
                     {"43: ArmDown.Play", "48: Trace.Play"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwingCase {
  // The arm time reached, this value plus the lag, decides the outcome. The arm angle is half of
  // it rounded down: 0 + 25 gives 12.
  int armTimeBefore;
  int lag;
  std::int32_t phaseBefore;
  int armAngle;
  // The speed goes by the arm time reached and is multiplied by the whole lag, so lag 2 from 0
  // turns by 2 * 120 = 240, not 60 + 120. The sum is kept below 2560: 25 * 142 = 3550 leaves 990.
  std::int32_t labelAngleAfter;
  // The phase steps by 4, 8 or 10 where the label speed is 60, 120 or 142. Taking off 20 keeps the
  // tens odd or even, and that parity chooses the record picture.
  std::int32_t phaseAfter;
};

class SwingIn : public ::testing::TestWithParam<SwingCase> {};

TEST_P(SwingIn, FollowsTheArmTimeAlone) {
  const SwingCase& c = GetParam();
  TurntableRig rig;
  // The loaded position would put the arm at 26, beyond every angle in the table, so an arm placed
  // by the disc shows at once.
  LoadDisc(rig);
  rig.state.Playing = true;
  rig.state.ArmTime = c.armTimeBefore;
  rig.state.LabelAngle = 0;
  rig.state.PlatterPhase = c.phaseBefore;

  rig.turntable.DXTimerTimer(c.lag);
  EXPECT_EQ(rig.log.Matching({"rotated Arm"}), Strings{ArmAt(c.armAngle)});
  // The swing-in never asks where the disc stands.
  EXPECT_TRUE(rig.log.Matching({"cd.SetTimeFormat(ms)"}).empty());
  EXPECT_EQ(rig.state.ArmTime, c.armTimeBefore + c.lag);
  EXPECT_EQ(rig.state.LabelAngle, c.labelAngleAfter);
  EXPECT_EQ(rig.state.PlatterPhase, c.phaseAfter);
}

// Speed 60, 120, then 142 tenths per interval; the phase steps once per tick whatever the lag.
INSTANTIATE_TEST_SUITE_P(
    Table, SwingIn,
    ::testing::Values(SwingCase{0, 1, 0, 0, 60, 4}, SwingCase{1, 1, 0, 1, 120, 8},
                      SwingCase{2, 1, 0, 1, 142, 10}, SwingCase{3, 1, 0, 2, 142, 10},
                      SwingCase{0, 2, 0, 1, 240, 8}, SwingCase{33, 1, 0, 17, 142, 10},
                      SwingCase{34, 1, 0, 17, 142, 10}, SwingCase{0, 25, 0, 12, 990, 10},
                      // Kept below 20 with the same parity of its tens.
                      SwingCase{1, 1, 18, 1, 120, 6}, SwingCase{0, 1, 19, 0, 60, 3}));

struct TrackingCase {
  const char* name;
  // Unsigned, as the drive answers. Position 0 with a start of 2000 would wrap to a huge distance
  // if subtracted unsigned; the expected angle is 18.
  std::uint32_t positionMs;
  std::int32_t discLength;
  // One millisecond before the end gives 18 + 16 = 34, and twice the length gives 18 + 34 = 52. A
  // length of zero or less gives plain 18, so there is no division by zero.
  int armAngle;
  std::int32_t discStart = kDiscStart;
};

class Tracking : public ::testing::TestWithParam<TrackingCase> {};

TEST_P(Tracking, PlacesTheArmByThePositionOnTheDisc) {
  const TrackingCase& c = GetParam();
  TurntableRig rig;
  LoadDisc(rig, c.positionMs);
  rig.state.DiscLength = c.discLength;
  rig.state.DiscStart = c.discStart;
  // The device still reports the same, so a length that is not positive stays so.
  rig.cd.length[TimeFormat::Milliseconds] = static_cast<std::uint32_t>(c.discLength);
  rig.cd.start[TimeFormat::Milliseconds] = static_cast<std::uint32_t>(c.discStart);
  rig.state.Playing = true;
  // The last swing-in case starts from 34; from 35 with this lag the arm follows the disc.
  // CueCount 2 marks both cues as done, so neither fires on the way.
  rig.state.ArmTime = 35;
  rig.state.CueCount = 2;
  rig.state.LabelAngle = 0;
  rig.state.PlatterPhase = 4;

  rig.turntable.DXTimerTimer(3);
  // The position is asked in milliseconds right before the arm is drawn.
  Strings expected{"cd.SetTimeFormat(tmsf)", "cd.Position", "cd.SetTimeFormat(ms)", "cd.Position",
                   ArmAt(c.armAngle)};
  // A length that is not positive is asked for again first.
  if (c.discLength <= 0) expected.insert(expected.begin(), "cd.SetTimeFormat(ms)");
  EXPECT_EQ(rig.log.Matching({"cd.SetTimeFormat", "cd.Position", "rotated Arm"}), expected);
  EXPECT_EQ(rig.state.LabelAngle, 3 * 142);
  EXPECT_EQ(rig.state.PlatterPhase, 14);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Tracking,
    ::testing::Values(
        TrackingCase{"StartOfDisc", kDiscStart, kDiscLength, 18},
        TrackingCase{"Middle", kDiscStart + kDiscLength / 2, kDiscLength, 26},
        TrackingCase{"JustBeforeTheEnd", kDiscStart + kDiscLength - 1, kDiscLength, 34},
        TrackingCase{"EndOfDisc", kDiscStart + kDiscLength, kDiscLength, 35},
        TrackingCase{"BeyondTheEndIsNotClamped", kDiscStart + 2 * kDiscLength, kDiscLength, 52},
        TrackingCase{"BeforeTheStartCountsAsTheStart", 0, kDiscLength, 18},
        // The first audio track at 2:44:46 after a data track; the disc lasts 6:40:50.
        TrackingCase{"DataFirstStart", 164'613, 400'666, 18, 164'613},
        TrackingCase{"DataFirstJustBeforeTheEnd", 164'613 + 400'665, 400'666, 34, 164'613},
        TrackingCase{"DataFirstEnd", 164'613 + 400'666, 400'666, 35, 164'613},
        TrackingCase{"NoLengthYet", 1'000'000, 0, 18},
        TrackingCase{"NegativeLength", 1'000'000, -5, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// A drive spinning up after its tray closed, or one whose thread has not read the disc yet,
// answers 0 for the length: the arm follows the disc as soon as the drive has a length to give.
TEST(FrameTick, TheArmFollowsTheDiscOnceTheDriveReportsItsLength) {
  TurntableRig rig;
  LoadDisc(rig);
  // Takes back what LoadDisc captured, while the drive's position stays at the middle of the disc.
  rig.state.DiscTicks = 0;
  rig.state.DiscLength = 0;
  rig.state.DiscStart = 0;
  rig.state.Playing = true;
  rig.state.ArmTime = 40;
  rig.state.CueCount = 2;
  rig.cd.mode = CdMode::NotReady;
  rig.cd.length[TimeFormat::Milliseconds] = 0;
  rig.cd.start[TimeFormat::Milliseconds] = 0;
  // Two ticks show that an unsuccessful capture leaves the arm at 18 and does not rule out a later
  // one.
  for (int tick = 0; tick < 2; ++tick) {
    rig.log.Clear();
    rig.turntable.DXTimerTimer(1);
    EXPECT_EQ(rig.log.Matching({"rotated Arm"}), Strings{ArmAt(18)}) << tick;
  }

  rig.cd.mode = CdMode::Stopped;
  rig.cd.length[TimeFormat::Milliseconds] = kDiscLength;
  rig.cd.start[TimeFormat::Milliseconds] = kDiscStart;
  rig.log.Clear();
  rig.turntable.DXTimerTimer(1);
  // The length is asked for and used within one tick, so the arm goes from 18 to 26 without a
  // frame of delay.
  EXPECT_EQ(rig.log.Matching({"cd.Length", "rotated Arm"}), (Strings{"cd.Length", ArmAt(26)}));

  // Captured: the next ticks follow the position without asking for the length again.
  rig.cd.position[TimeFormat::Milliseconds] = kDiscStart + kDiscLength;
  rig.log.Clear();
  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.log.Matching({"cd.Length", "rotated Arm"}), Strings{ArmAt(35)});
}

// A position no disc has, over a length of 1 ms: the arm's angle cannot overflow and lands where
// the unbounded arithmetic would on a turn of 256.
TEST(FrameTick, NonsensePositionKeepsTheArmOnTheTurn) {
  TurntableRig rig;
  LoadDisc(rig, 0x7FFFFFFF);
  // Being positive, this length is kept although the drive would answer a different one.
  rig.state.DiscLength = 1;
  rig.state.Playing = true;
  rig.state.ArmTime = 40;
  rig.state.CueCount = 2;

  rig.turntable.DXTimerTimer(1);
  const Strings arm = rig.log.Matching({"rotated Arm"});
  ASSERT_EQ(arm.size(), 1u);
  // Relies on the angle being the last word of a rotated draw's entry.
  const int angle = std::stoi(arm[0].substr(arm[0].rfind(' ') + 1));
  // The value is about 36.5 thousand million, too large for 32 bits, so the sum is done in 64. Its
  // remainder by 256 is 49.
  const std::int64_t unbounded = (std::int64_t{0x7FFFFFFF} - kDiscStart) * 17 + 18;
  // The drawn angle may be negative, and so may its remainder; adding 256 brings it into 0 to 255
  // before the comparison.
  EXPECT_EQ(((angle % 256) + 256) % 256, unbounded % 256);
}

struct RecordCase {
  bool playing;
  // The phase is drawn as found, before the tick adds 10: 9 still gives LP2 although it becomes
  // 19.
  std::int32_t phase;
  int labelIndex;
  const char* record;
};

class RecordPicture : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordPicture, FollowsTheParityOfThePhaseTensWhilePlaying) {
  const RecordCase& c = GetParam();
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.Playing = c.playing;
  rig.state.ArmTime = 40;
  rig.state.CueCount = 2;
  rig.state.PlatterPhase = c.phase;
  rig.state.LabelIndex = c.labelIndex;
  // The last value before a full turn of 2560, drawn as 255.
  rig.state.LabelAngle = 2559;

  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.log.Matching({"draw LP", "rotated LPLabel"}),
            (Strings{PatternDraw(c.record, 0, 88, 43), LabelAt(c.labelIndex, 255)}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordPicture,
    ::testing::Values(RecordCase{true, 0, 0, "LP2"}, RecordCase{true, 9, 1, "LP2"},
                      RecordCase{true, 10, 0, "LP3"}, RecordCase{true, 19, 1, "LP3"},
                      RecordCase{false, 10, 0, "LP2"}, RecordCase{false, 19, 1, "LP2"}));

// Leftovers of a stopped swing-in must not show: arm time 20 would put the arm at 10 and phase 14
// would give LP3, but at rest the arm is at 0 and the record is LP2. The label keeps the angle at
// which it stopped.
TEST(FrameTick, AtRestDrawsTheArmUprightAndChangesNothing) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.ArmTime = 20;
  rig.state.CueCount = 0;
  rig.state.PlatterPhase = 14;
  rig.state.LabelAngle = 1000;
  PlayerState expected = rig.state;
  // DiscTicks counts ticks, not intervals, so lag 5 adds just 1.
  expected.DiscTicks += 1;

  rig.turntable.DXTimerTimer(5);
  EXPECT_EQ(rig.state, expected);
  EXPECT_EQ(rig.log.Matching(
                {"draw LP", "rotated", "ArmDown.", "Trace.", "cd.Play", "cd.SetTimeFormat(ms)"}),
            (Strings{PatternDraw("LP2", 0, 88, 43), LabelAt(1, 100), ArmAt(0)}));
}

struct OverlayCase {
  std::uint8_t pressed;
  Strings overlay;
};

class PressedOverlay : public ::testing::TestWithParam<OverlayCase> {};

// Codes 5 to 8 share three patterns, 5 and 8 using the same one at different places. For the other
// codes nothing is drawn over the frame, which is still presented.
TEST_P(PressedOverlay, DrawsOnlyThePanelButtons) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.PressedButton = GetParam().pressed;
  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.log.Matching({"draw DownButton"}), GetParam().overlay);
  EXPECT_EQ(rig.log.Entries().back(), "display.Present");
}

INSTANTIATE_TEST_SUITE_P(Table, PressedOverlay,
                         ::testing::Values(OverlayCase{0, {}}, OverlayCase{1, {}},
                                           OverlayCase{2, {}}, OverlayCase{3, {}},
                                           OverlayCase{4, {}},
                                           OverlayCase{5, {PatternDraw("DownButton", 0, 34, 30)}},
                                           OverlayCase{6, {PatternDraw("DownButton", 1, 34, 323)}},
                                           OverlayCase{7, {PatternDraw("DownButton", 2, 34, 351)}},
                                           OverlayCase{8, {PatternDraw("DownButton", 0, 34, 392)}},
                                           OverlayCase{9, {}}));

TEST(FrameTick, AnErrorEndsTheTickWhereItArisesAndKeepsEarlierChanges) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.Playing = true;
  rig.state.ArmTime = 62;
  rig.state.CueCount = 1;
  rig.state.PressedButton = 5;
  // The failure happens once, after the arm time has moved on and before the cues, the pressed
  // button and Present.
  rig.pictures.FailNextDrawOf("Arm");

  EXPECT_THROW(rig.turntable.DXTimerTimer(1), std::runtime_error);
  EXPECT_EQ(rig.state.ArmTime, 63);
  // The failed draw leaves no entry, so the last one is the position query made just before it.
  EXPECT_EQ(rig.log.Entries().back(), "cd.Position");
  EXPECT_EQ(rig.log.Matching({"Trace.", "cd.Play", "draw DownButton", "display."}),
            Strings{"display.CanDraw"});

  // The next tick starts afresh.
  rig.log.Clear();
  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.log.Entries().back(), "display.Present");
}

TEST(FrameTick, AFailedModeQueryDrawsNoTextNorPanel) {
  TurntableRig rig;
  LoadDisc(rig);
  // A failing query is not logged either, so the list below ends with the call before it.
  rig.cd.failing = "Mode";
  EXPECT_THROW(rig.turntable.DXTimerTimer(1), std::runtime_error);
  EXPECT_EQ(rig.log.Entries(), (Strings{"display.CanDraw", PatternDraw("CloseBox", 0, 623, 0),
                                        PatternDraw("Base", 0, 16, 20), "cd.SetNoWait"}));
  // The tick is counted only after the mode is known.
  EXPECT_EQ(rig.state.DiscTicks, 1);
}

// However long the turntable runs or however late a tick comes, the counters stay small and
// draw what the unbounded ones would.
TEST(FrameTick, LongRunsKeepTheCountersReduced) {
  TurntableRig rig;
  LoadDisc(rig);
  rig.state.Playing = true;
  rig.state.CueCount = 2;
  rig.state.ArmTime = 0;
  rig.state.LabelAngle = 137;
  rig.state.PlatterPhase = 18;

  // The largest lag there is: 142 * INT_MAX does not fit in 32 bits, and the arm time must stop at
  // 63 without its sum overflowing.
  rig.turntable.DXTimerTimer(INT_MAX);
  EXPECT_EQ(rig.state.ArmTime, 63);
  EXPECT_EQ(rig.state.LabelAngle, 1531);  // (137 + 142 * INT_MAX) mod 2560
  EXPECT_EQ(rig.state.PlatterPhase, 8);   // 28 has even tens too

  // 2550 + 142 = 2692, which less a turn of 2560 leaves 132. The tick after that draws it as 13.
  rig.state.LabelAngle = 2550;
  rig.log.Clear();
  rig.turntable.DXTimerTimer(1);
  EXPECT_EQ(rig.state.LabelAngle, 132);
  EXPECT_EQ(rig.state.PlatterPhase, 18);
  rig.log.Clear();
  rig.turntable.DXTimerTimer(1);
  // 269 angle units unreduced: the same as 13 on a turn of 256.
  EXPECT_EQ(rig.log.Matching({"draw LP", "rotated LPLabel"}),
            (Strings{PatternDraw("LP3", 0, 88, 43), LabelAt(1, 13)}));
}

}  // namespace
}  // namespace tornello
