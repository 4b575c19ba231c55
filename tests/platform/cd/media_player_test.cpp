// The CD component on generated disc images: every status query in every time format, the
// transport commands, and the samples handed to the audio device.
#include "platform/cd/media_player.h"

#include <gtest/gtest.h>

#include "tests/platform/cd/disc_images.h"
#include "tests/platform/cd/opening_ends.h"
#include "tests/platform/cd/transport/capture_sink.h"

namespace tornello {
namespace {

using test::TestDisc;

std::uint32_t Pack(int b0, int b1, int b2, int b3 = 0) {
  return static_cast<std::uint32_t>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}
std::uint32_t Msf(std::int32_t frames) {
  return Pack(frames / 4500, frames / 75 % 60, frames % 75);
}
std::uint32_t Tmsf(int track, std::int32_t frames) {
  return Pack(track, frames / 4500, frames / 75 % 60, frames % 75);
}

// Tracks start at 150, 460, 715 (after a 30-frame gap in the file), 905, 1355 (after a second
// of PREGAP silence) and 1585; the lead-out is at 1735.
TestDisc SixTrackDisc() {
  return {{{310}, {225}, {190, true, 30}, {375}, {230, true, 0, 75}, {150}}};
}

// Audio 1 at 150, audio 2 at 350, data 3 at 500, audio 4 at 800, lead-out 980.
TestDisc DiscWithDataTrack() { return {{{200}, {150}, {300, false}, {180}}}; }

class MediaPlayerTest : public ::testing::Test {
 protected:
  // Plays on the clock alone unless a capture sink is asked for.
  void Load(const TestDisc& disc, bool capture = false) {
    disc_ = disc;
    cue_ = test::WriteBinCue(disc, folder_.Path());
    player_ = std::make_unique<TMediaPlayer>(cue_.string(), clock_,
                                             capture ? test::CaptureInto(sink_) : nullptr);
    player_->Open();
  }
  void SeekTo(std::int32_t address) {
    player_->SetTimeFormat(TimeFormat::Msf);
    player_->Seek(Msf(address));
  }
  void PlayFrom(std::int32_t address) {
    player_->SetTimeFormat(TimeFormat::Msf);
    player_->PlayFrom(Msf(address));
  }
  std::int32_t Where() {
    player_->SetTimeFormat(TimeFormat::Msf);
    const std::uint32_t p = player_->Position();
    return static_cast<std::int32_t>((p & 0xff) * 4500 + (p >> 8 & 0xff) * 75 + (p >> 16 & 0xff));
  }

  test::ScratchFolder folder_{"media-player"};
  ManualClock clock_{1000};
  TestDisc disc_;
  std::filesystem::path cue_;
  test::CaptureSink* sink_ = nullptr;
  std::unique_ptr<TMediaPlayer> player_;
};

TEST_F(MediaPlayerTest, OpensStoppedAtTheStartInTmsf) {
  Load(SixTrackDisc());
  EXPECT_TRUE(player_->IsOpen());
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(player_->Position(), Tmsf(1, 0));
  EXPECT_TRUE(player_->PlaysOnClock());
}

TEST_F(MediaPlayerTest, TableOfContentsInEveryFormat) {
  Load(SixTrackDisc());
  EXPECT_EQ(player_->Tracks(), 6);
  struct Case {
    TimeFormat format;
    std::function<std::uint32_t(TMediaPlayer&)> query;
    std::uint32_t expected;
    const char* what;
  } cases[] = {
      {TimeFormat::Milliseconds, [](auto& p) { return p.TrackPosition(1); }, 2000, "start 1"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackPosition(1); }, Pack(0, 2, 0), "start 1"},
      {TimeFormat::Tmsf, [](auto& p) { return p.TrackPosition(1); }, Pack(1, 0, 0, 0), "start 1"},
      {TimeFormat::Milliseconds, [](auto& p) { return p.TrackPosition(3); }, 9533, "start 3"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackPosition(3); }, Pack(0, 9, 40), "start 3"},
      {TimeFormat::Tmsf, [](auto& p) { return p.TrackPosition(3); }, Pack(3, 0, 0, 0), "start 3"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackPosition(5); }, Pack(0, 18, 5), "start 5"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackPosition(6); }, Pack(0, 21, 10), "start 6"},
      // Track 2 runs to track 3's index 1, over track 3's gap.
      {TimeFormat::Milliseconds, [](auto& p) { return p.TrackLength(2); }, 3400, "length 2"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackLength(2); }, Pack(0, 3, 30), "length 2"},
      {TimeFormat::Tmsf, [](auto& p) { return p.TrackLength(2); }, Pack(0, 3, 30), "length 2"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackLength(4); }, Pack(0, 6, 0), "length 4"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackLength(6); }, Pack(0, 2, 0), "length 6"},
      {TimeFormat::Milliseconds, [](auto& p) { return p.Length(); }, 21133, "disc length"},
      {TimeFormat::Msf, [](auto& p) { return p.Length(); }, Pack(0, 21, 10), "disc length"},
      {TimeFormat::Tmsf, [](auto& p) { return p.Length(); }, Pack(0, 21, 10), "disc length"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackPosition(7); }, 0, "no track 7"},
      {TimeFormat::Msf, [](auto& p) { return p.TrackLength(0); }, 0, "no track 0"},
  };
  for (const Case& c : cases) {
    player_->SetTimeFormat(c.format);
    EXPECT_EQ(c.query(*player_), c.expected)
        << c.what << " in format " << static_cast<int>(c.format);
  }
}

// The disc starts where its first audio track does, also after a data track; the length counts
// from there.
TEST_F(MediaPlayerTest, StartOfTheDiscInEveryFormat) {
  struct Case {
    TestDisc disc;
    TimeFormat format;
    std::uint32_t start, length;
  } cases[] = {
      {SixTrackDisc(), TimeFormat::Milliseconds, 2000, 21133},
      {SixTrackDisc(), TimeFormat::Msf, Pack(0, 2, 0), Pack(0, 21, 10)},
      {SixTrackDisc(), TimeFormat::Tmsf, Pack(1, 0, 0, 0), Pack(0, 21, 10)},
      // Data 1 at 150, audio 2 at 461, audio 3 at 661, lead-out 811.
      {{{{311, false}, {200}, {150}}}, TimeFormat::Milliseconds, 6146, 4666},
      {{{{311, false}, {200}, {150}}}, TimeFormat::Msf, Pack(0, 6, 11), Pack(0, 4, 50)},
      {{{{311, false}, {200}, {150}}}, TimeFormat::Tmsf, Pack(2, 0, 0, 0), Pack(0, 4, 50)},
  };
  for (const Case& c : cases) {
    Load(c.disc);
    player_->SetTimeFormat(c.format);
    EXPECT_EQ(player_->StartPosition(), c.start) << static_cast<int>(c.format);
    EXPECT_EQ(player_->Length(), c.length) << static_cast<int>(c.format);
  }
}

TEST_F(MediaPlayerTest, PositionInEveryFormat) {
  Load(SixTrackDisc());
  player_->SetTimeFormat(TimeFormat::Tmsf);
  player_->Seek(Tmsf(3, 80));  // address 795
  struct Case {
    TimeFormat format;
    std::uint32_t expected;
  } cases[] = {{TimeFormat::Milliseconds, 10600},
               {TimeFormat::Msf, Pack(0, 10, 45)},
               {TimeFormat::Tmsf, Pack(3, 0, 1, 5)}};
  for (const Case& c : cases) {
    player_->SetTimeFormat(c.format);
    EXPECT_EQ(player_->Position(), c.expected) << static_cast<int>(c.format);
  }
  // A format the component does not know leaves the last one in force.
  player_->SetTimeFormat(TimeFormat::Msf);
  player_->SetTimeFormat(static_cast<TimeFormat>(5));
  EXPECT_EQ(player_->Position(), Pack(0, 10, 45));
}

TEST_F(MediaPlayerTest, NextAndPreviousStepByTracksWhetherStoppedOrPlaying) {
  Load(SixTrackDisc());
  struct Case {
    std::int32_t from;
    bool next;
    std::int32_t to;
    const char* what;
  } cases[] = {
      {1600, true, 1585, "next on the last track: its own start"},
      {500, true, 715, "next from track 2"},
      {150 + 10, false, 150, "previous in the first second of track 1"},
      {1355 + 37, false, 905, "previous half a second into track 5"},
      {1355 + 74, false, 905, "previous at the last frame of track 5's first second"},
      {1355 + 75, false, 1355, "previous a second into track 5"},
      {1355 + 112, false, 1355, "previous a second and a half into track 5"},
  };
  for (const bool playing : {false, true}) {
    for (const Case& c : cases) {
      if (playing) {
        PlayFrom(c.from);
      } else {
        player_->Stop();
        SeekTo(c.from);
      }
      player_->SetTimeFormat(TimeFormat::Tmsf);
      if (c.next) {
        player_->Next();
      } else {
        player_->Previous();
      }
      EXPECT_EQ(Where(), c.to) << c.what << (playing ? " while playing" : " while stopped");
      EXPECT_EQ(player_->Mode(), playing ? CdMode::Playing : CdMode::Stopped) << c.what;
    }
  }
}

TEST_F(MediaPlayerTest, SeekStopsThereAndPlayGoesOnFromThere) {
  Load(SixTrackDisc());
  SeekTo(905);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(Where(), 905);
  clock_.Advance(5000);
  EXPECT_EQ(Where(), 905);  // stopped: the clock moves nothing
  player_->Play();
  EXPECT_EQ(player_->Mode(), CdMode::Playing);
  clock_.Advance(1000);
  EXPECT_EQ(Where(), 905 + 75);
  // A seek while playing stops the disc at its target.
  SeekTo(460);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(Where(), 460);
  player_->Rewind();
  EXPECT_EQ(Where(), 150);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
}

TEST_F(MediaPlayerTest, AddressesOffTheDiscAreRefusedAndChangeNothing) {
  Load(SixTrackDisc());
  SeekTo(905);
  for (const std::int32_t outside : {0, 149, 1736, 4500 * 20}) {
    SeekTo(outside);
    PlayFrom(outside);
    EXPECT_EQ(player_->Mode(), CdMode::Stopped) << outside;
    EXPECT_EQ(Where(), 905) << outside;
  }
  player_->SetTimeFormat(TimeFormat::Tmsf);
  player_->Seek(Tmsf(9, 0));
  player_->Seek(Pack(2, 0, 61, 0));
  EXPECT_EQ(Where(), 905);
}

TEST_F(MediaPlayerTest, PlaybackStopsAtTheEndAndPlayThenStartsAgainFromTheStart) {
  Load(SixTrackDisc());
  PlayFrom(1585);
  clock_.Advance(1000);
  EXPECT_EQ(Where(), 1585 + 75);
  clock_.Advance(1000);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(Where(), 1735);
  player_->SetTimeFormat(TimeFormat::Tmsf);
  EXPECT_EQ(player_->Position(), Tmsf(6, 150));
  clock_.Advance(1000);
  EXPECT_EQ(Where(), 1735);

  player_->Play();
  EXPECT_EQ(player_->Mode(), CdMode::Playing);
  EXPECT_EQ(Where(), 150);

  // The same from a seek to the end, and from a play from the end.
  SeekTo(1735);
  EXPECT_EQ(Where(), 1735);
  player_->Play();
  EXPECT_EQ(Where(), 150);
  PlayFrom(1735);
  EXPECT_EQ(player_->Mode(), CdMode::Playing);
  EXPECT_EQ(Where(), 150);
}

TEST_F(MediaPlayerTest, DataTracksAreSkippedAndStepOver) {
  Load(DiscWithDataTrack());
  player_->SetTimeFormat(TimeFormat::Tmsf);
  EXPECT_EQ(player_->Tracks(), 4);
  EXPECT_EQ(player_->TrackPosition(3), Tmsf(3, 0));
  player_->SetTimeFormat(TimeFormat::Msf);
  EXPECT_EQ(player_->Length(), Msf(980 - 150));

  PlayFrom(490);
  clock_.Advance(134);  // ten frames: the last of track 2, then over the data track
  EXPECT_EQ(Where(), 800);
  player_->SetTimeFormat(TimeFormat::Tmsf);
  player_->Previous();  // in the first second of track 4: back over the data track
  EXPECT_EQ(Where(), 350);
  player_->Next();
  EXPECT_EQ(Where(), 800);
  clock_.Advance(1000);
  EXPECT_EQ(Where(), 875);

  // An address inside the data track plays from the next audio track.
  PlayFrom(600);
  EXPECT_EQ(Where(), 800);
  SeekTo(600);
  EXPECT_EQ(Where(), 800);
}

TEST_F(MediaPlayerTest, TheDeviceIsHandedTheDiscsSamplesAcrossTracksAndAfterSeeks) {
  Load(SixTrackDisc(), /*capture=*/true);
  ASSERT_NE(sink_, nullptr);
  EXPECT_FALSE(player_->PlaysOnClock());

  // From three frames before track 2 on, across the boundary, in uneven pieces.
  PlayFrom(457);
  EXPECT_TRUE(sink_->Active());
  std::vector<std::int16_t> heard = sink_->Pull(1000);
  EXPECT_EQ(Where(), 457 + 1);  // the frame being heard
  const std::vector<std::int16_t> more = sink_->Pull(5 * 588 - 1000 + 100);
  heard.insert(heard.end(), more.begin(), more.end());
  std::vector<std::int16_t> expected = disc_.Samples(457, 6);
  expected.resize(heard.size());
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(Where(), 462);

  // Through track 3's gap and into track 3, after a jump.
  PlayFrom(700);
  EXPECT_EQ(sink_->Pull(30 * 588), disc_.Samples(700, 30));
  EXPECT_EQ(Where(), 730);

  // After a seek and a play, and across the PREGAP silence before track 5.
  SeekTo(1340);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  player_->Play();
  EXPECT_EQ(sink_->Pull(40 * 588), disc_.Samples(1340, 40));

  // Stopped, the device hears silence.
  player_->Stop();
  EXPECT_FALSE(sink_->Active());
  EXPECT_EQ(sink_->Pull(588), std::vector<std::int16_t>(2 * 588, 0));
  EXPECT_EQ(Where(), 1380);
}

TEST_F(MediaPlayerTest, TheDeviceHearsTheLastFrameThenSilenceAndTheDriveStops) {
  Load(DiscWithDataTrack(), /*capture=*/true);
  PlayFrom(495);  // five frames before the data track, then straight on with track 4
  std::vector<std::int16_t> expected = disc_.Samples(495, 5);
  const std::vector<std::int16_t> after = disc_.Samples(800, 5);
  expected.insert(expected.end(), after.begin(), after.end());
  EXPECT_EQ(sink_->Pull(10 * 588), expected);
  EXPECT_EQ(Where(), 805);

  PlayFrom(978);
  const std::vector<std::int16_t> end = sink_->Pull(3 * 588);
  std::vector<std::int16_t> last = disc_.Samples(978, 2);
  last.resize(2 * 3 * 588, 0);
  EXPECT_EQ(end, last);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(Where(), 980);
}

TEST_F(MediaPlayerTest, NoDiscNoAnswersAndNoHarm) {
  TMediaPlayer player("", clock_, nullptr);  // never opened
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.Mode(), CdMode::NotReady);
  EXPECT_EQ(player.Position(), 0u);
  EXPECT_EQ(player.Length(), 0u);
  EXPECT_EQ(player.Tracks(), 0);
  player.SetNoWait();
  player.Play();
  player.Next();
  player.Previous();
  player.Stop();
  player.Rewind();
  player.Seek(0);
  EXPECT_EQ(player.Mode(), CdMode::NotReady);

  Load(SixTrackDisc());
  player_->Close();
  EXPECT_FALSE(player_->IsOpen());
  EXPECT_EQ(player_->Mode(), CdMode::NotReady);
  EXPECT_EQ(player_->Tracks(), 0);
  player_->Open();
  EXPECT_EQ(player_->Tracks(), 6);
}

// A dropped disc opens on a thread of its own; once it has, the drive reads open once, then
// holds the new disc, stopped at its start.
TEST_F(MediaPlayerTest, ChangingTheDiscShowsTheDriveOpenOnceThenTheNewDisc) {
  Load(SixTrackDisc());
  PlayFrom(500);
  test::ScratchFolder other("media-player-other");
  const auto cue = test::WriteBinCue(DiscWithDataTrack(), other.Path());

  test::OpeningEnds ends;
  player_->BeginChange(cue.string(), ends.Callback());
  ASSERT_TRUE(ends.WaitFor(1));
  EXPECT_EQ(player_->Mode(), CdMode::Playing);  // until it is taken
  EXPECT_TRUE(player_->TakeChange());
  EXPECT_FALSE(player_->TakeChange());
  EXPECT_EQ(player_->Mode(), CdMode::Open);
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(player_->Tracks(), 4);
  EXPECT_EQ(Where(), 150);

  // What is no disc is refused with its name, once, and the disc in place stays as it was.
  test::WriteFile(other / "bad.cue",
                  "FILE \"none.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  SeekTo(400);
  player_->BeginChange((other / "bad.cue").string(), ends.Callback());
  ASSERT_TRUE(ends.WaitFor(2));
  try {
    player_->TakeChange();
    ADD_FAILURE() << "a cue sheet without its file was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("bad.cue"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(player_->TakeChange());
  EXPECT_EQ(player_->Mode(), CdMode::Stopped);
  EXPECT_EQ(player_->Tracks(), 4);
  EXPECT_EQ(Where(), 400);

  // Closing abandons a change not yet taken: nothing of it comes in after.
  player_->BeginChange(cue_.string(), ends.Callback());
  ASSERT_TRUE(ends.WaitFor(3));
  player_->Close();
  player_->Open();
  EXPECT_FALSE(player_->TakeChange());
  EXPECT_EQ(player_->Tracks(), 4);
}

}  // namespace
}  // namespace tornello
