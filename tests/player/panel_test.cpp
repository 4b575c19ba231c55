/*
 * Checks which patterns the panel asks to have drawn, where and in what order. Each PanelCase
 * pairs the arguments of one DrawPanel call with the complete list of draws expected from it; the
 * parameterized test makes the call on a rig of its own and compares the rig's log with that list.
 * NoiseBar and Join build the longer lists. The order the cases fix is mode lamps, noise bar,
 * noise digits, then the disc lamp followed by the digits of seconds, minutes and track.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/turntable_rig.h"

namespace tornello {
namespace {

using test::PatternDraw;

// Filled by position, so the member order is part of every case: swapping two bools or two ints
// still compiles but tests something else.
struct PanelCase {
  // Becomes the end of the test's name, so GoogleTest needs it unique, non-empty and free of
  // spaces and punctuation.
  const char* name;
  // Without a disc the draws end after the noise digits; the three mode lamps light with or
  // without one.
  bool discPresent, totalMode, remainMode, jumping;
  // For the three disc numbers, units are the remainder by 10 and tens the whole quotient: 123
  // minutes expect pattern 3 at row 147 and 12 at row 160, and -2 seconds expect -2 and 0. The
  // tens of the seconds are expected even when zero, those of minutes and track only above zero.
  int track, minutes, seconds, noiseVolume;
  // A missing, extra or reordered entry fails the case. With everything off one draw remains, the
  // zero of the noise volume.
  std::vector<std::string> draws;
};

// Bar segments at the given rows, bottom first.
std::vector<std::string> NoiseBar(std::initializer_list<int> rows) {
  std::vector<std::string> bar;
  // Only the row changes between segments, 5 up for each 10 of volume, so a volume of 70 takes
  // seven rows, from 261 to 231.
  for (int y : rows) bar.push_back(PatternDraw("LED NBar", 0, 30, y));
  return bar;
}

// Keeps the order of the parts, which is the draw order expected: the bar must be passed before
// the digits.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class DrawPanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(DrawPanelTest, DrawsTheLitElementsInOrder) {
  const PanelCase& c = GetParam();
  // The expected lists hold panel draws alone, so building the rig must leave its log empty.
  test::TurntableRig rig;
  rig.turntable.DrawPanel(c.discPresent, c.totalMode, c.remainMode, c.jumping, c.track, c.minutes,
                          c.seconds, c.noiseVolume);
  // The fake flags a draw aimed anywhere but the display's back surface.
  EXPECT_EQ(rig.log.Entries(), c.draws);
}

// Patterns out of a picture's range (negative, or 10 and up for "NumberL") are still asked for:
// the catalogue draws nothing for them, which the real-picture test shows.
INSTANTIATE_TEST_SUITE_P(
    Panel, DrawPanelTest,
    ::testing::Values(
        PanelCase{"EverythingOff",
                  false,
                  false,
                  false,
                  false,
                  0,
                  0,
                  0,
                  0,
                  {PatternDraw("NumberS", 0, 30, 275)}},
        PanelCase{"NoiseSeventy", false, false, false, false, 0, 0, 0, 70,
                  Join({NoiseBar({261, 256, 251, 246, 241, 236, 231}),
                        {PatternDraw("NumberS", 0, 30, 275), PatternDraw("NumberS", 7, 30, 282)}})},
        PanelCase{"NoiseHundredHasTenSegmentsAndTheLeadingOne", false, false, false, false, 0, 0, 0,
                  100,
                  Join({NoiseBar({261, 256, 251, 246, 241, 236, 231, 226, 221, 216}),
                        {PatternDraw("NumberS", 0, 30, 275), PatternDraw("NumberS", 0, 30, 282),
                         PatternDraw("NumberS", 10, 30, 289)}})},
        PanelCase{"SecondsFiveMinutesFiveTrackTwelve",
                  true,
                  false,
                  false,
                  false,
                  12,
                  5,
                  5,
                  0,
                  {PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                   PatternDraw("NumberL", 5, 30, 117), PatternDraw("NumberL", 0, 30, 130),
                   PatternDraw("NumberL", 5, 30, 147), PatternDraw("NumberL", 2, 30, 178),
                   PatternDraw("NumberL", 1, 30, 191)}},
        PanelCase{"SecondsMinusTwoMinutesHundredTwentyThree",
                  true,
                  false,
                  false,
                  false,
                  7,
                  123,
                  -2,
                  0,
                  {PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                   PatternDraw("NumberL", -2, 30, 117), PatternDraw("NumberL", 0, 30, 130),
                   PatternDraw("NumberL", 3, 30, 147), PatternDraw("NumberL", 12, 30, 160),
                   PatternDraw("NumberL", 7, 30, 178)}},
        PanelCase{"HundredsShowNoTensDigit",
                  true,
                  false,
                  false,
                  false,
                  100,
                  100,
                  100,
                  0,
                  {PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                   PatternDraw("NumberL", 0, 30, 117), PatternDraw("NumberL", 10, 30, 130),
                   PatternDraw("NumberL", 0, 30, 147), PatternDraw("NumberL", 10, 30, 160),
                   PatternDraw("NumberL", 0, 30, 178), PatternDraw("NumberL", 10, 30, 191)}},
        PanelCase{"NoDiscWithEveryLampOnShowsNoDigits",
                  false,
                  true,
                  true,
                  true,
                  12,
                  34,
                  56,
                  10,
                  {PatternDraw("LED Total", 0, 37, 81), PatternDraw("LED Remain", 0, 43, 81),
                   PatternDraw("LED Jumping", 0, 42, 212), PatternDraw("LED NBar", 0, 30, 261),
                   PatternDraw("NumberS", 0, 30, 275), PatternDraw("NumberS", 1, 30, 282)}},
        PanelCase{"DiscWithEveryLampOn",
                  true,
                  true,
                  true,
                  true,
                  3,
                  10,
                  59,
                  20,
                  {PatternDraw("LED Total", 0, 37, 81), PatternDraw("LED Remain", 0, 43, 81),
                   PatternDraw("LED Jumping", 0, 42, 212), PatternDraw("LED NBar", 0, 30, 261),
                   PatternDraw("LED NBar", 0, 30, 256), PatternDraw("NumberS", 0, 30, 275),
                   PatternDraw("NumberS", 2, 30, 282), PatternDraw("LED Disk", 0, 28, 81),
                   PatternDraw("NumberL", 9, 30, 117), PatternDraw("NumberL", 5, 30, 130),
                   PatternDraw("NumberL", 0, 30, 147), PatternDraw("NumberL", 1, 30, 160),
                   PatternDraw("NumberL", 3, 30, 178)}},
        PanelCase{"NegativeMinutesShowNoTensDigit",
                  true,
                  false,
                  false,
                  false,
                  1,
                  -1,
                  -1,
                  0,
                  {PatternDraw("NumberS", 0, 30, 275), PatternDraw("LED Disk", 0, 28, 81),
                   PatternDraw("NumberL", -1, 30, 117), PatternDraw("NumberL", 0, 30, 130),
                   PatternDraw("NumberL", -1, 30, 147), PatternDraw("NumberL", 1, 30, 178)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tornello
