/*
 * Checks a disc's table of contents and the time formats built on it, using two small fixed discs.
 * The mixed disc has data tracks in the middle and at the end, so it shows how addresses, lengths
 * and neighbouring tracks skip what cannot be played. The two-track disc starts its second track
 * at an uneven time, so minutes, seconds, frames and rounding all show in the packed positions.
 * Each test builds its own table, so the tests share no state and can run in any order.
 */
#include "platform/cd/disc/disc_toc.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/cd/time_format.h"

namespace tornello {
namespace {

// Audio 1 at 150, data 2 at 1000, audio 3 at 2000, audio 4 at 2500, data 5 at 3000, lead-out
// 4000: the part that plays runs 150..1000 and 2000..3000.
DiscToc MixedDisc() {
  return DiscToc(
      {{1, 150, true}, {2, 1000, false}, {3, 2000, true}, {4, 2500, true}, {5, 3000, false}}, 4000);
}

TEST(DiscToc, ThePlayingPartRunsFromTheFirstToTheEndOfTheLastAudioTrack) {
  const DiscToc toc = MixedDisc();
  EXPECT_EQ(toc.DiscStart(), 150);
  EXPECT_EQ(toc.DiscEnd(), 3000);
  EXPECT_EQ(toc.TrackEnd(3), 2500);
  EXPECT_EQ(toc.TrackEnd(5), 4000);
  // A track number past the table is not an error here: the end comes back as 0 and the lookup as
  // null.
  EXPECT_EQ(toc.TrackEnd(6), 0);
  EXPECT_EQ(toc.Find(6), nullptr);
}

TEST(DiscToc, AddressesStepOverDataTracks) {
  const DiscToc toc = MixedDisc();
  // Addresses before the first track move up to 150 and those past the playing part move back to
  // 3000. Inside data track 2 the audible address jumps ahead to 2000, while the track reported is
  // still 1, the audio track before it.
  struct Case {
    std::int32_t address;
    std::int32_t audible;
    int track;
  } cases[] = {
      {0, 150, 1},     {150, 150, 1},   {999, 999, 1},   {1000, 2000, 1},
      {1500, 2000, 1}, {2000, 2000, 3}, {2499, 2499, 3}, {2500, 2500, 4},
      {2999, 2999, 4}, {3000, 3000, 4}, {3500, 3000, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toc.Audible(c.address), c.audible) << c.address;
    EXPECT_EQ(toc.TrackAt(c.address).number, c.track) << c.address;
  }
  // From 150 there are 1000 - 150 = 850 frames in track 1 and 3000 - 2000 = 1000 in tracks 3 and
  // 4; the data between them does not count.
  EXPECT_EQ(toc.AudioFramesFrom(150), 850 + 1000);
  EXPECT_EQ(toc.AudioFramesFrom(900), 100 + 1000);
  EXPECT_EQ(toc.Advance(900, 99), 999);
  // 900 + 100 would be 1000, where the data begins, so the result is the next audio frame, 2000.
  // Going further than the disc has audio stops at 3000.
  EXPECT_EQ(toc.Advance(900, 100), 2000);
  EXPECT_EQ(toc.Advance(900, 101), 2001);
  EXPECT_EQ(toc.Advance(900, 5000), 3000);
  EXPECT_EQ(toc.AudioRunEnd(500), 1000);
  // Tracks 3 and 4 touch, so the run goes on past 2500 to the data track.
  EXPECT_EQ(toc.AudioRunEnd(2100), 3000);
}

TEST(DiscToc, NeighbouringAudioTracksPassOverDataTracks) {
  const DiscToc toc = MixedDisc();
  EXPECT_EQ(toc.NextAudioTrack(1)->number, 3);
  EXPECT_EQ(toc.NextAudioTrack(4), nullptr);
  EXPECT_EQ(toc.PreviousAudioTrack(3)->number, 1);
  EXPECT_EQ(toc.PreviousAudioTrack(1), nullptr);
}

TEST(DiscToc, RefusesTablesNoDiscCouldHold) {
  // A valid table comes first, so that the refusals below can be put down to what each one
  // changes.
  const std::vector<TocTrack> twoTracks = {{1, 150, true}, {2, 400, true}};
  EXPECT_NO_THROW(DiscToc(twoTracks, 500));
  EXPECT_THROW(DiscToc({}, 500), std::invalid_argument);
  EXPECT_THROW(DiscToc(twoTracks, 400), std::invalid_argument);  // empty last track
  EXPECT_THROW(DiscToc({{1, 400, true}, {2, 150, true}}, 500), std::invalid_argument);
  EXPECT_THROW(DiscToc({{1, 150, true}, {3, 400, true}}, 500), std::invalid_argument);
  EXPECT_THROW(DiscToc({{1, 150, false}}, 500), std::invalid_argument);  // no audio
  // The lead-out would be at minute 256, one more than a single byte can hold.
  EXPECT_THROW(DiscToc({{1, 150, true}}, 256 * 60 * 75), std::invalid_argument);
}

// Track 1 at 00:02:00 (150), track 2 at 02:03:04 (9229), lead-out at 05:00:00 (22500).
DiscToc TwoTrackDisc() { return DiscToc({{1, 150, true}, {2, 9229, true}}, 22500); }

// The first field goes into the lowest byte: Packed(2, 3, 4) is 0x00040302. The fourth byte is
// used only by the format that starts with a track number.
std::uint32_t Packed(int b0, int b1, int b2, int b3 = 0) {
  return static_cast<std::uint32_t>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}

TEST(TimeFormat, PositionsInEachFormat) {
  const DiscToc toc = TwoTrackDisc();
  // Msf counts from address 0, Tmsf from the start of the track. For 9228, 9078 frames are 2 *
  // 4500 + 1 * 75 + 3, which gives track 1, 02:01:03. The lead-out still counts as part of the
  // last track.
  struct Case {
    std::int32_t address;
    TimeFormat format;
    std::uint32_t packed;
  } cases[] = {
      {150, TimeFormat::Milliseconds, 2000},
      {9229, TimeFormat::Milliseconds, 123053},  // 9229 * 1000 / 75 = 123053.3
      {150, TimeFormat::Msf, Packed(0, 2, 0)},
      {9229, TimeFormat::Msf, Packed(2, 3, 4)},
      {150, TimeFormat::Tmsf, Packed(1, 0, 0, 0)},
      {9228, TimeFormat::Tmsf, Packed(1, 2, 1, 3)},  // 9078 frames into track 1
      {9229, TimeFormat::Tmsf, Packed(2, 0, 0, 0)},
      {22500, TimeFormat::Tmsf, Packed(2, 2, 56, 71)},  // the end: 13271 frames into track 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPosition(toc, c.format, c.address), c.packed)
        << c.address << " in format " << static_cast<int>(c.format);
  }
}

TEST(TimeFormat, LengthsAreDurationsPackedAsMsf) {
  // 9079 * 1000 / 75 is 121053.3, rounded down. As Msf, 9079 is 2 * 4500 + 1 * 75 + 4; a length in
  // Tmsf carries no track number.
  EXPECT_EQ(FormatLength(TimeFormat::Milliseconds, 9079), 121053u);
  EXPECT_EQ(FormatLength(TimeFormat::Msf, 9079), Packed(2, 1, 4));
  EXPECT_EQ(FormatLength(TimeFormat::Tmsf, 9079), Packed(2, 1, 4));
}

TEST(TimeFormat, ParsedAddressesRoundTripAndMalformedOnesAreRefused) {
  const DiscToc toc = TwoTrackDisc();
  // Milliseconds are left out because they do not round trip: 9229 becomes 123053 ms, and that is
  // frame 9228 when rounded down again.
  for (const TimeFormat format : {TimeFormat::Msf, TimeFormat::Tmsf}) {
    for (const std::int32_t address : {150, 151, 9228, 9229, 12345, 22500}) {
      EXPECT_EQ(ParseAddress(toc, format, FormatPosition(toc, format, address)), address);
    }
  }
  // Milliseconds round down to the frame that holds them.
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Milliseconds, 2000), 150);
  // 2013 * 75 / 1000 is 150.975 and 2014 gives 151.05, so the frame changes between the two.
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Milliseconds, 2013), 150);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Milliseconds, 2014), 151);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Msf, Packed(0, 60, 0)), std::nullopt);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Msf, Packed(0, 2, 75)), std::nullopt);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Tmsf, Packed(3, 0, 0, 0)), std::nullopt);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Tmsf, Packed(0, 0, 0, 0)), std::nullopt);
  EXPECT_EQ(ParseAddress(toc, TimeFormat::Tmsf, Packed(2, 0, 1, 2)), 9229 + 77);
}

}  // namespace
}  // namespace tornello
