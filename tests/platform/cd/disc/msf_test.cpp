/*
 * Checks the minutes:seconds:frames text in both directions, with 75 frames to a second. Malformed
 * text must give no value instead of a wrong number, and written text must parse back to the same
 * frame count.
 */
#include "platform/cd/disc/msf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tornello {
namespace {

struct ParseCase {
  const char* text;
  std::optional<std::int32_t> frames;
};

TEST(Msf, ParsesOnlyWholeTimesWithinTheirRanges) {
  // 1:2:3 is (1 * 60 + 2) * 75 + 3 = 4653. The number of digits is limited as well as the value:
  // 00:000:00 is refused although its seconds are zero.
  const ParseCase cases[] = {
      {"00:00:00", 0},
      {"00:02:00", 150},
      {"1:2:3", 4653},
      {"9999:59:74", (9999 * 60 + 59) * 75 + 74},
      {"00:59:74", 59 * 75 + 74},
      {"00:60:00", std::nullopt},
      {"00:00:75", std::nullopt},
      {"10000:00:00", std::nullopt},
      {"00:000:00", std::nullopt},
      {"00:00", std::nullopt},
      {"00:00:00:00", std::nullopt},
      {"00::00", std::nullopt},
      {"", std::nullopt},
      {"00:00:0x", std::nullopt},
      {"-1:00:00", std::nullopt},
      {"00:00:00 ", std::nullopt},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ParseMsf(c.text), c.frames) << c.text;
}

TEST(Msf, WritesTwoDigitsEachAndMoreMinutesWhereNeeded) {
  EXPECT_EQ(MsfText(0), "00:00:00");
  EXPECT_EQ(MsfText(4653), "01:02:03");
  EXPECT_EQ(MsfText(std::int64_t{kMaxDiscFrames}), "255:00:00");
  // The pairs 74, 75 and 4499, 4500 lie on either side of the carry into seconds and into minutes.
  for (std::int32_t frames : {0, 74, 75, 4499, 4500, 123456})
    EXPECT_EQ(ParseMsf(MsfText(frames)), frames);
}

}  // namespace
}  // namespace tornello
