// What the desktop is told of the turntable and the disc: track, times and titles, and the
// window's title.
#include "app/desktop_link.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

// Tracks 1 and 3 audio at 150 and 1650, a data track 2 between, the lead-out at 3150.
DiscPlace PlaceAt(std::int32_t position, DiscTitles titles = {}) {
  auto toc = std::make_shared<DiscToc>(
      std::vector<TocTrack>{{1, 150, true}, {2, 900, false}, {3, 1650, true}}, 3150);
  toc->SetTitles(std::move(titles));
  return {CdMode::Playing, std::move(toc), position};
}

DiscTitles Named() {
  DiscTitles titles;
  titles.disc = {"The Disc", "The Band"};
  titles.tracks[1] = {"First", ""};
  titles.tracks[3] = {"Third", "A Guest"};
  return titles;
}

TEST(NowPlaying, WithoutADiscNamesNoTrack) {
  const NowPlaying now = DescribeNowPlaying(true, DiscPlace{CdMode::Open, nullptr, 0});
  EXPECT_EQ(now, (NowPlaying{true, 0, 0, 0, "", "", ""}));
}

TEST(NowPlaying, TheTrackTheDiscStandsInWithItsLengthPositionAndTitles) {
  struct Case {
    std::int32_t position;
    NowPlaying expected;
  };
  const Case cases[] = {
      // the disc's start; a track's performer falls back on the disc's
      {150, {false, 1, 10'000'000, 0, "First", "The Disc", "The Band"}},
      // 75 frames into track 1: one second
      {225, {false, 1, 10'000'000, 1'000'000, "First", "The Disc", "The Band"}},
      // inside the data track the audio track before it; the position held at its length
      {1200, {false, 1, 10'000'000, 10'000'000, "First", "The Disc", "The Band"}},
      {1651, {false, 3, 20'000'000, 13'333, "Third", "The Disc", "A Guest"}},
      // before the disc's start: track 1, at 0
      {0, {false, 1, 10'000'000, 0, "First", "The Disc", "The Band"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeNowPlaying(false, PlaceAt(c.position, Named())), c.expected) << c.position;
  }
  const NowPlaying untitled = DescribeNowPlaying(true, PlaceAt(1700));
  EXPECT_EQ(untitled, (NowPlaying{true, 3, 20'000'000, 666'666, "", "", ""}));
}

TEST(NowPlaying, WindowTitleNamesTheTrackOnlyWhileATitledTrackPlays) {
  const std::string caption = "Ovirel! Tornello";
  NowPlaying now = DescribeNowPlaying(true, PlaceAt(1700, Named()));
  EXPECT_EQ(WindowTitle(now, caption), "Third \u2013 Ovirel! Tornello");
  now.playing = false;
  EXPECT_EQ(WindowTitle(now, caption), caption);
  EXPECT_EQ(WindowTitle(DescribeNowPlaying(true, PlaceAt(1700)), caption), caption);
  EXPECT_EQ(WindowTitle(DescribeNowPlaying(true, DiscPlace{}), caption), caption);
}

TEST(NowPlaying, TheCdStreamIsNamedAfterTheTrackElseItsNumber) {
  EXPECT_EQ(StreamName(DescribeNowPlaying(true, PlaceAt(1700, Named()))), "Third");
  EXPECT_EQ(StreamName(DescribeNowPlaying(true, PlaceAt(1700))), "Track 3");
  EXPECT_EQ(StreamName(DescribeNowPlaying(true, DiscPlace{})), "CD");
}

}  // namespace
}  // namespace tornello
