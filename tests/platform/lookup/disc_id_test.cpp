// The disc ID as MusicBrainz computes it: its documentation's worked example, an enhanced CD
// (a data session after the audio) and a mixed-mode CD (data first), each against an ID worked
// out by hand from the documented steps (SHA-1 of the hexadecimal table, MusicBrainz's
// Base64).
#include "platform/lookup/disc_id.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

struct Case {
  const char* name;
  DiscToc toc;
  DiscIdToc expectedToc;
  const char* expectedId;
};

TEST(DiscId, AsMusicBrainzCountsTheDisc) {
  const std::vector<Case> cases = {
      // MusicBrainz's "Disc ID Calculation" page: six audio tracks, the lead-out at 95462.
      {"documented example",
       DiscToc({{1, 150}, {2, 15363}, {3, 32314}, {4, 46592}, {5, 63414}, {6, 80489}}, 95462),
       {1, 6, 95462, {150, 15363, 32314, 46592, 63414, 80489}},
       "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"},
      // The data track in a second session: the audio's lead-out comes 11,400 frames before it.
      {"enhanced CD",
       DiscToc({{1, 150}, {2, 15000}, {3, 30000}, {4, 60000, false}}, 90000),
       {1, 3, 48600, {150, 15000, 30000}},
       "_yAXfVnnTNhes3fyK7A6yEmZfnA-"},
      // A data track first is counted as a track.
      {"mixed mode",
       DiscToc({{1, 150, false}, {2, 20000}, {3, 40000}, {4, 60000}}, 80000),
       {1, 4, 80000, {150, 20000, 40000, 60000}},
       "uLiB6DpXL2KPCmr3WZL_PfyzoY8-"},
  };
  for (const Case& c : cases) {
    const DiscIdToc toc = DiscIdTocOf(c.toc);
    EXPECT_EQ(toc.first, c.expectedToc.first) << c.name;
    EXPECT_EQ(toc.last, c.expectedToc.last) << c.name;
    EXPECT_EQ(toc.leadOut, c.expectedToc.leadOut) << c.name;
    EXPECT_EQ(toc.offsets, c.expectedToc.offsets) << c.name;
    EXPECT_EQ(MusicBrainzDiscId(toc).value_or("none"), c.expectedId) << c.name;
  }
}

TEST(DiscId, RefusesATableLibdiscidCannotTake) {
  // Offsets that do not match the track numbers, and a lead-out before the last track.
  EXPECT_FALSE(MusicBrainzDiscId({1, 3, 90000, {150, 15000}}));
  EXPECT_FALSE(MusicBrainzDiscId({1, 2, 10000, {150, 15000}}));
  EXPECT_FALSE(MusicBrainzDiscId({}));
}

}  // namespace
}  // namespace tornello
