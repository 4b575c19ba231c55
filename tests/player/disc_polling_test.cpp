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

// A disc 45:00 long, standing at 12:34 on the disc, 3:25 into track 3, which is 3:27 long.
void LoadDisc(RecordingCd& cd) {
  cd.position[TimeFormat::Tmsf] = Tmsf(3, 3, 25, 70);
  cd.position[TimeFormat::Msf] = Msf(12, 34, 74);
  cd.position[TimeFormat::Milliseconds] = 754'987;
  cd.length[TimeFormat::Milliseconds] = 2'700'000;
  cd.length[TimeFormat::Msf] = Msf(45, 0, 0);
  cd.trackLength[{TimeFormat::Msf, 3}] = Msf(3, 27, 0);
}

struct QueryCase {
  const char* name;
  bool totalMode, remainMode;
  Strings queries;
  DiscTime shown;
};

class PollDiscQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PollDiscQueries, SetTheFormatBeforeEachQuery) {
  const QueryCase& c = GetParam();
  TurntableRig rig;
  LoadDisc(rig.cd);
  rig.state.DiscTicks = 1;
  rig.state.TotalMode = c.totalMode;
  rig.state.RemainMode = c.remainMode;

  EXPECT_FALSE(rig.turntable.PollDisc(CdMode::Playing));
  EXPECT_EQ(rig.log.Matching({"cd."}), c.queries);
  EXPECT_EQ(ReadDiscTime(rig.cd, c.totalMode, c.remainMode), c.shown);
}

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
  std::uint32_t tmsfPosition, msfPosition, msfTrackLength, msfDiscLength;
  DiscTime shown;
};

class DiscTimeArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(DiscTimeArithmetic, TruncatesTowardZero) {
  const ArithmeticCase& c = GetParam();
  test::CallLog log;
  RecordingCd cd(log);
  cd.position[TimeFormat::Tmsf] = c.tmsfPosition;
  cd.position[TimeFormat::Msf] = c.msfPosition;
  cd.trackLength[{TimeFormat::Msf, static_cast<int>(c.tmsfPosition & 0xFF)}] = c.msfTrackLength;
  cd.length[TimeFormat::Msf] = c.msfDiscLength;
  EXPECT_EQ(ReadDiscTime(cd, c.totalMode, c.remainMode), c.shown);
}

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
                       Msf(61, 7, 74),
                       0,
                       0,
                       {9, 61, 7}},
        ArithmeticCase{"RemainingOnDisc",
                       true,
                       true,
                       Tmsf(2, 0, 1, 0),
                       Msf(4, 40, 74),
                       0,
                       Msf(45, 2, 10),
                       {2, 40, 22}},
        ArithmeticCase{"TwoSecondsPastDiscEnd",
                       true,
                       true,
                       Tmsf(12, 5, 0, 0),
                       Msf(45, 4, 0),
                       0,
                       Msf(45, 2, 0),
                       {12, 0, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PollDisc, HandsTheWorkedOutTimeToThePanel) {
  TurntableRig rig;
  LoadDisc(rig.cd);
  rig.cd.position[TimeFormat::Tmsf] = Tmsf(12, 3, 25, 0);
  rig.cd.trackLength[{TimeFormat::Msf, 12}] = Msf(3, 27, 0);
  rig.state.DiscTicks = 1;
  rig.state.RemainMode = true;
  rig.state.Jumping = true;
  rig.state.NoiseVolume = 0;

  rig.turntable.PollDisc(CdMode::Stopped);
  EXPECT_EQ(rig.log.Matching({"draw"}),
            (Strings{PatternDraw("LED Remain", 0, 43, 81), PatternDraw("LED Jumping", 0, 42, 212),
                     PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                     PatternDraw("NumberL", 2, 30, 117), PatternDraw("NumberL", 0, 30, 130),
                     PatternDraw("NumberL", 0, 30, 147), PatternDraw("NumberL", 2, 30, 178),
                     PatternDraw("NumberL", 1, 30, 191)}));
}

// One tick of the drive as the table gives it, with the length the device reports then.
struct DriveTick {
  CdMode mode;
  std::uint32_t reportedLength;
  std::int32_t discLength;
  std::int32_t discTicks;
  bool lengthRead;
};

TEST(PollDisc, ReadsTheLengthOncePerClosedPeriodAndKeepsItWhileOpen) {
  const DriveTick ticks[] = {
      {CdMode::NotReady, 2'700'000, 2'700'000, 1, true},  // start-up counts as just closed
      {CdMode::Playing, 2'700'000, 2'700'000, 2, false},
      {CdMode::Stopped, 1'000'000, 2'700'000, 3, false},  // changed unseen: old length stays
      {CdMode::Open, 1'000'000, 2'700'000, 0, false},
      {CdMode::Open, 1'000'000, 2'700'000, 0, false},
      {CdMode::Paused, 1'000'000, 1'000'000, 1, true},
      {CdMode::Seeking, 1'000'000, 1'000'000, 2, false},
  };
  TurntableRig rig;
  LoadDisc(rig.cd);
  rig.random.answers = {0, 1};
  int tickNumber = 0;
  for (const DriveTick& tick : ticks) {
    SCOPED_TRACE(++tickNumber);
    rig.cd.length[TimeFormat::Milliseconds] = tick.reportedLength;
    rig.log.Clear();
    rig.turntable.PollDisc(tick.mode);
    EXPECT_EQ(rig.state.DiscLength, tick.discLength);
    EXPECT_EQ(rig.state.DiscTicks, tick.discTicks);
    const Strings queries = rig.log.Matching({"cd."});
    if (tick.mode == CdMode::Open) {
      EXPECT_TRUE(queries.empty());
    } else if (tick.lengthRead) {
      // In milliseconds, before the position read.
      EXPECT_EQ(queries, (Strings{"cd.SetTimeFormat(ms)", "cd.Length", "cd.SetTimeFormat(tmsf)",
                                  "cd.Position"}));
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
  rig.random.answers = {0, 1};

  EXPECT_TRUE(rig.turntable.PollDisc(CdMode::Open));
  EXPECT_EQ(rig.state.DiscTicks, 0);
  EXPECT_EQ(rig.state.DiscLength, 2'700'000);
  EXPECT_EQ(rig.state.PlatterPhase, 0);
  EXPECT_EQ(rig.state.LabelIndex, 0);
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
    TurntableRig rig;
    LoadDisc(rig.cd);
    EXPECT_FALSE(rig.turntable.PollDisc(mode));
    EXPECT_EQ(rig.log.Matching({"draw LED Disk"}).size(), 1u);
    EXPECT_EQ(rig.state.DiscTicks, 1);
  }
}

}  // namespace
}  // namespace tornello
