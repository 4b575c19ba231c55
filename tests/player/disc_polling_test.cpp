/*
 * Checks how a tick of PollDisc questions the CD device, what time ReadDiscTime works out from the
 * packed answers, and what the player's state and panel draws are afterwards. RecordingCd answers
 * from tables that the tests fill, and logs its queries. TurntableRig joins it to a turntable
 * whose draws go to the same log, so the order of calls can be compared as strings. The
 * parameterised suites cover the time arithmetic, and the PollDisc tests cover the state carried
 * from one tick to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/disc_time.h"
#include "tests/fakes/turntable_rig.h"

namespace tornello {
namespace {

using test::Msf;
using test::PatternDraw;
using test::RecordingCd;
using test::Tmsf;
using test::TurntableRig;
using Strings = std::vector<std::string>;

// Where track 1 of a standard disc starts, 00:02:00.
constexpr std::int32_t kStandardStart = 2'000;

// A disc 45:00 long from its start at 00:02:00, standing at 12:34 on the disc (address
// 12:36:74), 3:25 into track 3, which is 3:27 long.
void LoadDisc(RecordingCd& cd) {
  // The three positions describe one spot, keyed by format: 12:36:74 is 756 seconds and 74 frames
  // of 1/75 second, or 756,987 ms.
  cd.position[TimeFormat::Tmsf] = Tmsf(3, 3, 25, 70);
  cd.position[TimeFormat::Msf] = Msf(12, 36, 74);
  cd.position[TimeFormat::Milliseconds] = 756'987;
  cd.start[TimeFormat::Milliseconds] = kStandardStart;
  cd.start[TimeFormat::Msf] = Msf(0, 2, 0);
  cd.length[TimeFormat::Milliseconds] = 2'700'000;
  cd.length[TimeFormat::Msf] = Msf(45, 0, 0);
  cd.trackLength[{TimeFormat::Msf, 3}] = Msf(3, 27, 0);
}

struct QueryCase {
  const char* name;
  bool totalMode, remainMode;
  // The device calls in the order they must come; an extra or missing query fails the comparison
  // as well.
  Strings queries;
  DiscTime shown;
};

class PollDiscQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PollDiscQueries, SetTheFormatBeforeEachQuery) {
  const QueryCase& c = GetParam();
  TurntableRig rig;
  LoadDisc(rig.cd);
  // A tick count above zero together with a positive length keeps PollDisc from reading the length
  // and start again, so the log holds just the queries for the time.
  rig.state.DiscTicks = 1;
  rig.state.DiscLength = 2'700'000;
  rig.state.DiscStart = kStandardStart;
  rig.state.TotalMode = c.totalMode;
  rig.state.RemainMode = c.remainMode;

  EXPECT_FALSE(rig.turntable.PollDisc(CdMode::Playing));
  EXPECT_EQ(rig.log.Matching({"cd."}), c.queries);
  // Called after the log has been compared, because it questions the same rig.cd and would add its
  // own queries.
  EXPECT_EQ(ReadDiscTime(rig.cd, c.totalMode, c.remainMode, kStandardStart), c.shown);
}

// Expected times from LoadDisc: 3:27 less 3:25 leaves 0:02 of the track. On the disc, the address
// 12:36:74 less the start at 0:02 gives 12:34 with the frames dropped, and 45:00 less those whole
// seconds leaves 32:26.
INSTANTIATE_TEST_SUITE_P(
    TimeModes, PollDiscQueries,
    ::testing::Values(
        QueryCase{
            "ElapsedInTrack", false, false, {"cd.SetTimeFormat(tmsf)", "cd.Position"}, {3, 3, 25}},
        QueryCase{
            "RemainingInTrack",
            false,
            true,
            {"cd.SetTimeFormat(tmsf)", "cd.Position", "cd.SetTimeFormat(msf)", "cd.TrackLength(3)"},
            {3, 0, 2}},
        QueryCase{"ElapsedOnDisc",
                  true,
                  false,
                  {"cd.SetTimeFormat(tmsf)", "cd.Position", "cd.SetTimeFormat(msf)", "cd.Position"},
                  {3, 12, 34}},
        QueryCase{"RemainingOnDisc",
                  true,
                  true,
                  {"cd.SetTimeFormat(tmsf)", "cd.Position", "cd.SetTimeFormat(msf)", "cd.Position",
                   "cd.Length"},
                  {3, 32, 26}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArithmeticCase {
  const char* name;
  bool totalMode, remainMode;
  // Packed answers of the device; a case leaves at 0 those that its mode does not use.
  std::uint32_t tmsfPosition, msfPosition, msfTrackLength, msfDiscLength;
  DiscTime shown;
  // The disc's start in milliseconds, as the device reports it.
  std::int32_t discStart = kStandardStart;
};

class DiscTimeArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(DiscTimeArithmetic, TruncatesTowardZero) {
  const ArithmeticCase& c = GetParam();
  test::CallLog log;
  RecordingCd cd(log);
  cd.position[TimeFormat::Tmsf] = c.tmsfPosition;
  cd.position[TimeFormat::Msf] = c.msfPosition;
  // The low byte of a packed TMSF position is its track, so the length is stored for the track the
  // position names: Tmsf(4, 3, 25, 0) gives key 4.
  cd.trackLength[{TimeFormat::Msf, static_cast<int>(c.tmsfPosition & 0xFF)}] = c.msfTrackLength;
  cd.length[TimeFormat::Msf] = c.msfDiscLength;
  EXPECT_EQ(ReadDiscTime(cd, c.totalMode, c.remainMode, c.discStart), c.shown);
}

// Past the end, minutes and seconds both come from truncating division, so they share the sign:
// 3:27 less 4:28 is -61 seconds, shown as {-1, -1}, while -2 seconds is {0, -2}. RemainingOnDisc
// takes 4:42 less the 0:02 start, 4:40, from 45:02 and gets 40:22; the frames of both values are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscTimeArithmetic,
    ::testing::Values(
        ArithmeticCase{"ElapsedDropsFrames", false, false, Tmsf(1, 0, 59, 74), 0, 0, 0, {1, 0, 59}},
        ArithmeticCase{"TwoSecondsLeftOfTrack",
                       false,
                       true,
                       Tmsf(4, 3, 25, 0),
                       0,
                       Msf(3, 27, 0),
                       0,
                       {4, 0, 2}},
        ArithmeticCase{"StartOfTrackShowsItsLength",
                       false,
                       true,
                       Tmsf(4, 0, 0, 0),
                       0,
                       Msf(3, 27, 50),
                       0,
                       {4, 3, 27}},
        ArithmeticCase{"TwoSecondsPastTrackEnd",
                       false,
                       true,
                       Tmsf(4, 3, 29, 0),
                       0,
                       Msf(3, 27, 0),
                       0,
                       {4, 0, -2}},
        ArithmeticCase{"SixtyOneSecondsPastTrackEnd",
                       false,
                       true,
                       Tmsf(4, 4, 28, 0),
                       0,
                       Msf(3, 27, 0),
                       0,
                       {4, -1, -1}},
        ArithmeticCase{"ElapsedOnDiscKeepsTheTrack",
                       true,
                       false,
                       Tmsf(9, 1, 2, 3),
                       Msf(61, 9, 74),
                       0,
                       0,
                       {9, 61, 7}},
        ArithmeticCase{"RemainingOnDisc",
                       true,
                       true,
                       Tmsf(2, 0, 1, 0),
                       Msf(4, 42, 74),
                       0,
                       Msf(45, 2, 10),
                       {2, 40, 22}},
        ArithmeticCase{"TwoSecondsPastDiscEnd",
                       true,
                       true,
                       Tmsf(12, 5, 0, 0),
                       Msf(45, 6, 0),
                       0,
                       Msf(45, 2, 0),
                       {12, 0, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The disc modes on a disc that starts at startFrame (an address) and lasts lengthFrames, at
// framesIn from its start, with the start and length as the device reports them.
struct DiscSpan {
  // Both count frames, 75 to the second: 12,000 frames are 160 seconds, or 2:40.
  std::int32_t startFrame, lengthFrames;
};
// Track 1 at 00:02:00, 2:40 long, as the demo disc.
constexpr DiscSpan kStandardDisc{150, 12'000};
// A data track first: the first audio track starts at 2:44:46, and the disc lasts 6:40:50.
constexpr DiscSpan kDataFirstDisc{12'346, 30'050};

// There are 4500 frames in a minute. 12,346 gives 2 minutes, 164 % 60 = 44 seconds and 46 frames.
std::uint32_t MsfOfFrames(std::int32_t frames) {
  return Msf(frames / 4500, frames / 75 % 60, frames % 75);
}

// What the device answers there; returns the disc's start in milliseconds, rounded down as the
// device counts.
std::int32_t StandAt(RecordingCd& cd, DiscSpan disc, std::int32_t framesIn) {
  // Just the track number of this position appears in the expected disc times, so the time within
  // the track can stay at 0 wherever framesIn lies.
  cd.position[TimeFormat::Tmsf] = Tmsf(1, 0, 0, 0);
  cd.position[TimeFormat::Msf] = MsfOfFrames(disc.startFrame + framesIn);
  cd.length[TimeFormat::Msf] = MsfOfFrames(disc.lengthFrames);
  // Frame 150 gives exactly 2000 ms, but 12,346 gives 164,613 and loses a third of a millisecond,
  // which ReadDiscTime has to make up for.
  return disc.startFrame * 1000 / 75;
}

struct DiscEndCase {
  const char* name;
  DiscSpan disc;
  bool remainMode;
  // Counted from the disc's start; a negative value stands before it, as in BeforeTheStart, where
  // the address is 12,346 - 12,000 = 346.
  std::int32_t framesIn;
  int minutes, seconds;
};

class DiscModes : public ::testing::TestWithParam<DiscEndCase> {};

TEST_P(DiscModes, RunFromTheDiscsStartToItsLength) {
  const DiscEndCase& c = GetParam();
  test::CallLog log;
  RecordingCd cd(log);
  const std::int32_t discStart = StandAt(cd, c.disc, c.framesIn);
  EXPECT_EQ(ReadDiscTime(cd, true, c.remainMode, discStart), (DiscTime{1, c.minutes, c.seconds}));
}

// The data-first disc tests rounding of the start. Turning 164,613 ms back into frames by
// truncation gives 12,345, one too few, and frame 74 would then show 0:01 instead of 0:00. Its
// length has 50 spare frames, so at frame 30,049 the elapsed 400 whole seconds already equal the
// length's 400 and 0:00 remains. On the standard disc, frame 11,999 is 159 seconds in and leaves
// 160 - 159 = 1.
INSTANTIATE_TEST_SUITE_P(
    Ends, DiscModes,
    ::testing::Values(DiscEndCase{"StartElapsed", kStandardDisc, false, 0, 0, 0},
                      DiscEndCase{"StartRemaining", kStandardDisc, true, 0, 2, 40},
                      DiscEndCase{"OneSecondBeforeTheEnd", kStandardDisc, true, 11'925, 0, 1},
                      // Whole seconds elapsed: the last second's frames still leave 0:01.
                      DiscEndCase{"LastFrame", kStandardDisc, true, 11'999, 0, 1},
                      DiscEndCase{"EndRemaining", kStandardDisc, true, 12'000, 0, 0},
                      DiscEndCase{"EndElapsed", kStandardDisc, false, 12'000, 2, 40},
                      DiscEndCase{"DataFirstStartElapsed", kDataFirstDisc, false, 0, 0, 0},
                      DiscEndCase{"DataFirstStartRemaining", kDataFirstDisc, true, 0, 6, 40},
                      DiscEndCase{"DataFirstJustUnderASecond", kDataFirstDisc, false, 74, 0, 0},
                      DiscEndCase{"DataFirstOneSecond", kDataFirstDisc, false, 75, 0, 1},
                      DiscEndCase{"DataFirstOneSecondBeforeTheEnd", kDataFirstDisc, true,
                                  30'050 - 75, 0, 1},
                      DiscEndCase{"DataFirstLastFrame", kDataFirstDisc, true, 30'049, 0, 0},
                      // Over the data track, before the disc: counted as its start.
                      DiscEndCase{"BeforeTheStart", kDataFirstDisc, false, -12'000, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every frame from the start to the end of the disc: remaining never goes below 0:00, and the
// two disc modes always add up to the length shown at the start.
TEST(DiscModes, NeverGoNegativeWithinTheDisc) {
  for (const DiscSpan disc : {kStandardDisc, kDataFirstDisc}) {
    // Drops the spare frames as the display does: 30,050 frames count as 400 seconds.
    const int lengthSeconds = disc.lengthFrames / 75;
    // Includes framesIn equal to the length, the position just after the last frame, where the
    // remaining time must be exactly 0:00.
    for (std::int32_t framesIn = 0; framesIn <= disc.lengthFrames; ++framesIn) {
      test::CallLog log;
      RecordingCd cd(log);
      const std::int32_t discStart = StandAt(cd, disc, framesIn);
      const DiscTime elapsed = ReadDiscTime(cd, true, false, discStart);
      const DiscTime remaining = ReadDiscTime(cd, true, true, discStart);
      const int remainingSeconds = remaining.Minutes * 60 + remaining.Seconds;
      // Seconds are checked as well as minutes because a small negative time such as -2 seconds
      // has 0 minutes and its sign in the seconds.
      ASSERT_GE(remaining.Seconds, 0) << disc.startFrame << " + " << framesIn;
      ASSERT_GE(remaining.Minutes, 0) << disc.startFrame << " + " << framesIn;
      // This holds because both modes use the same whole elapsed seconds: 75 frames into the
      // data-first disc, 1 elapsed and 399 remaining make 400. Rounding the two separately could
      // lose a second.
      ASSERT_EQ(elapsed.Minutes * 60 + elapsed.Seconds + remainingSeconds, lengthSeconds)
          << disc.startFrame << " + " << framesIn;
    }
  }
}

TEST(PollDisc, HandsTheWorkedOutTimeToThePanel) {
  TurntableRig rig;
  LoadDisc(rig.cd);
  // Replaces LoadDisc's track 3 by a two-digit track, so that both track digits are drawn; 3:27
  // less 3:25 leaves 0:02.
  rig.cd.position[TimeFormat::Tmsf] = Tmsf(12, 3, 25, 0);
  rig.cd.trackLength[{TimeFormat::Msf, 12}] = Msf(3, 27, 0);
  rig.state.DiscTicks = 1;
  rig.state.RemainMode = true;
  rig.state.Jumping = true;
  rig.state.NoiseVolume = 0;

  rig.turntable.PollDisc(CdMode::Stopped);
  // The NumberL draws run from the lowest digit up: 2, 0 and 0 for the time 0:02, then 2 and 1 for
  // track 12. Jumping and RemainMode each add their LED, and no LED Total is drawn because
  // TotalMode is off.
  EXPECT_EQ(rig.log.Matching({"draw"}),
            (Strings{PatternDraw("LED Remain", 0, 43, 81), PatternDraw("LED Jumping", 0, 42, 212),
                     PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                     PatternDraw("NumberL", 2, 30, 117), PatternDraw("NumberL", 0, 30, 130),
                     PatternDraw("NumberL", 0, 30, 147), PatternDraw("NumberL", 2, 30, 178),
                     PatternDraw("NumberL", 1, 30, 191)}));
}

// One tick of the drive as the table gives it, with the length and start the device reports
// then and what the player holds after the tick.
struct DriveTick {
  CdMode mode;
  // Unsigned as the device returns them; the player holds them as signed numbers, so a failed
  // answer becomes a negative length and is asked for again.
  std::uint32_t reportedLength, reportedStart;
  std::int32_t discLength, discStart;
  std::int32_t discTicks;
  bool lengthRead;
};

TEST(PollDisc, CapturesTheLengthOncePerClosedDriveAndAgainWhileItIsNotPositive) {
  constexpr std::uint32_t kFailed = RecordingCd::kUnanswered;  // negative as a signed length
  // The length and start are read when the tick count was 0 before the tick or the held length is
  // not positive. The first row stores 0, so the second reads again; its 2,700,000 then stays
  // through the third and fourth rows, even though the device reports another disc by then. An
  // open drive sets the count to 0 but keeps the old length, and the first tick after closing
  // replaces it.
  const DriveTick ticks[] = {
      // Start-up counts as just closed; the drive's thread has no table of contents yet.
      {CdMode::NotReady, 0, 0, 0, 0, 1, true},
      {CdMode::NotReady, 2'700'000, 2'000, 2'700'000, 2'000, 2, true},
      {CdMode::Playing, 2'700'000, 2'000, 2'700'000, 2'000, 3, false},
      // Changed unseen: the old length stays.
      {CdMode::Stopped, 1'000'000, 6'000, 2'700'000, 2'000, 4, false},
      {CdMode::Open, 1'000'000, 6'000, 2'700'000, 2'000, 0, false},
      {CdMode::Open, 0, 0, 2'700'000, 2'000, 0, false},
      // Closed again: not ready while it spins up, a failed query, then the new disc.
      {CdMode::NotReady, 0, 0, 0, 0, 1, true},
      {CdMode::NotReady, 0, 0, 0, 0, 2, true},
      {CdMode::NotReady, kFailed, kFailed, static_cast<std::int32_t>(kFailed),
       static_cast<std::int32_t>(kFailed), 3, true},
      {CdMode::Paused, 1'000'000, 6'000, 1'000'000, 6'000, 4, true},
      {CdMode::Seeking, 1'000'000, 6'000, 1'000'000, 6'000, 5, false},
  };
  // One rig serves the whole table, because each row depends on the count and length that the rows
  // before it left behind.
  TurntableRig rig;
  LoadDisc(rig.cd);
  rig.random.answers = {0, 1};
  int tickNumber = 0;
  for (const DriveTick& tick : ticks) {
    SCOPED_TRACE(++tickNumber);
    rig.cd.length[TimeFormat::Milliseconds] = tick.reportedLength;
    rig.cd.start[TimeFormat::Milliseconds] = tick.reportedStart;
    // Leaves just the current tick's queries in the log for the comparison below.
    rig.log.Clear();
    rig.turntable.PollDisc(tick.mode);
    EXPECT_EQ(rig.state.DiscLength, tick.discLength);
    EXPECT_EQ(rig.state.DiscStart, tick.discStart);
    EXPECT_EQ(rig.state.DiscTicks, tick.discTicks);
    const Strings queries = rig.log.Matching({"cd."});
    if (tick.mode == CdMode::Open) {
      // With the drive open the device is asked nothing, so the values reported in those rows must
      // not reach the state.
      EXPECT_TRUE(queries.empty());
    } else if (tick.lengthRead) {
      // In milliseconds, the start beside the length, before the position read.
      EXPECT_EQ(queries, (Strings{"cd.SetTimeFormat(ms)", "cd.Length", "cd.StartPosition",
                                  "cd.SetTimeFormat(tmsf)", "cd.Position"}));
    } else {
      EXPECT_EQ(queries, (Strings{"cd.SetTimeFormat(tmsf)", "cd.Position"}));
    }
  }
}

TEST(PollDisc, OpenDriveResetsTheDiscStateAndDrawsThePanelWithoutTheDisc) {
  TurntableRig rig;
  LoadDisc(rig.cd);
  rig.state.DiscTicks = 40;
  rig.state.DiscLength = 2'700'000;
  rig.state.PlatterPhase = 14;
  rig.state.TotalMode = true;
  rig.state.RemainMode = true;
  rig.state.NoiseVolume = 10;
  rig.state.Paused = true;
  rig.random.answers = {0, 1};

  // True reports an open drive; the other modes return false.
  EXPECT_TRUE(rig.turntable.PollDisc(CdMode::Open));
  EXPECT_EQ(rig.state.DiscTicks, 0);
  EXPECT_FALSE(rig.state.Paused);
  // The old length is kept on purpose: the tick count of 0 is what makes the next closed tick read
  // it again.
  EXPECT_EQ(rig.state.DiscLength, 2'700'000);
  EXPECT_EQ(rig.state.PlatterPhase, 0);
  EXPECT_EQ(rig.state.LabelIndex, 0);
  // Compares the whole log, so a device query would fail it too. TotalMode and RemainMode survive
  // the opening and still light their LEDs, while LED Disk, the track and the time are missing.
  // The noise volume 10 is drawn from its lowest digit, 0 and then 1.
  EXPECT_EQ(rig.log.Entries(),
            (Strings{PatternDraw("LED Total", 0, 37, 81), PatternDraw("LED Remain", 0, 43, 81),
                     PatternDraw("LED NBar", 0, 30, 261), PatternDraw("NumberS", 0, 30, 275),
                     PatternDraw("NumberS", 1, 30, 282)}));

  // The label is drawn afresh on every tick that finds the drive open.
  EXPECT_TRUE(rig.turntable.PollDisc(CdMode::Open));
  EXPECT_EQ(rig.state.LabelIndex, 1);
  EXPECT_EQ(rig.random.counts, (std::vector<int>{2, 256, 2, 2}));
}

TEST(PollDisc, EveryModeButOpenCountsAsADisc) {
  for (CdMode mode : {CdMode::NotReady, CdMode::Stopped, CdMode::Playing, CdMode::Recording,
                      CdMode::Seeking, CdMode::Paused}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // A fresh rig for each mode, so that the tick count of 1 below comes from this one call.
    TurntableRig rig;
    LoadDisc(rig.cd);
    EXPECT_FALSE(rig.turntable.PollDisc(mode));
    EXPECT_EQ(rig.log.Matching({"draw LED Disk"}).size(), 1u);
    EXPECT_EQ(rig.state.DiscTicks, 1);
  }
}

}  // namespace
}  // namespace tornello
