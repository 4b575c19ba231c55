// The program's drive path on the emulated drive: the CD component, its playback engine and
// the physical-drive back end, with libcdio and libcdio-paranoia doing the reading, through
// the tray, disc changes, damaged sectors, a slow drive, a drive that vanishes and the errors
// at start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/cd/media_player.h"
#include "tests/emulated_drive/drive_control.h"
#include "tests/platform/cd/disc_images.h"
#include "tests/platform/cd/opening_ends.h"
#include "tests/platform/cd/transport/capture_sink.h"

namespace tornello {
namespace {

using test::TestDisc;

constexpr int kSampleFrames = 588;

TestDisc DiscA() { return {{{300}, {225, true, 30}}}; }
TestDisc DiscB() { return {{{150}, {120}, {180}}}; }

std::int64_t MsOf(const TestDisc& disc) {
  return std::int64_t{disc.LeadOut() - disc.TrackStart(1)} * 1000 / 75;
}

class DrivePathTest : public ::testing::Test {
 protected:
  DrivePathTest() {
    std::filesystem::create_directories(folder_ / "a");
    std::filesystem::create_directories(folder_ / "b");
    cueA_ = test::WriteBinCue(DiscA(), folder_ / "a");
    cueB_ = test::WriteBinCue(DiscB(), folder_ / "b");
  }
  std::unique_ptr<TMediaPlayer> Start(const std::string& disc = "") {
    auto player = std::make_unique<TMediaPlayer>(disc, clock_, test::CaptureInto(sink_));
    player->Open();
    player->SetTimeFormat(TimeFormat::Milliseconds);
    return player;
  }
  // Asks the mode as the frame tick does, until it reads `mode` or ten seconds have passed.
  bool WaitForMode(TMediaPlayer& player, CdMode mode) {
    for (int i = 0; i < 1000; ++i) {
      if (player.Mode() == mode) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The drive's requests made from this (the user interface's) thread since the log's mark.
  std::vector<std::string> FromThisThread() {
    return drive_.LogWith("tid=" + std::to_string(::gettid()) + " ");
  }
  // Asks what the frame tick asks, every 10 ms for `span`, doing `halfway` once half-way;
  // gives the longest any one round of questions took, and records it in the test's report.
  std::chrono::microseconds AskWhile(TMediaPlayer& player, std::chrono::milliseconds span,
                                     const std::function<void()>& halfway) {
    using Steady = std::chrono::steady_clock;
    Steady::duration longest{};
    const auto start = Steady::now();
    bool done = false;
    while (Steady::now() < start + span) {
      if (!done && Steady::now() > start + span / 2) {
        halfway();
        done = true;
      }
      const auto before = Steady::now();
      player.Mode();
      player.Position();
      player.Tracks();
      longest = std::max(longest, Steady::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(longest);
    RecordProperty("longest_interface_call_us", static_cast<int>(us.count()));
    std::printf("longest interface call: %lld us\n", static_cast<long long>(us.count()));
    return us;
  }
  // Waits, ten seconds at most, until the log since the mark holds `count` lines with `text`.
  bool WaitForLog(const std::string& text, std::size_t count = 1) {
    for (int i = 0; i < 1000; ++i) {
      if (drive_.LogWith(text).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits until every handle on the drive opened since the mark is closed again.
  bool WaitForDriveReleased() {
    return WaitForLog("close fd=", drive_.LogWith("open /dev/sr0").size());
  }
  // The thread a log line names ("tid=N ").
  static std::string ThreadOf(const std::string& line) {
    return line.substr(0, line.find(' ') + 1);
  }
  static bool Silent(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
  }

  test::ScratchFolder folder_{"drive-path"};
  test::DriveControl drive_{folder_.Path()};
  std::filesystem::path cueA_, cueB_;
  ManualClock clock_{1000};
  test::CaptureSink* sink_ = nullptr;
};

TEST_F(DrivePathTest, TheDefaultDriveAndANamedOnePlayTheDiscBitExactThroughParanoiaAtFourTimes) {
  drive_.Insert(cueA_);
  const TestDisc disc = DiscA();
  for (const std::string name : {"", "/dev/sr0"}) {
    drive_.MarkLog();
    auto player = Start(name);
    EXPECT_EQ(player->Mode(), CdMode::Stopped) << name;
    EXPECT_EQ(player->Tracks(), 2) << name;
    EXPECT_EQ(player->Length(), MsOf(disc)) << name;
    EXPECT_EQ(player->TrackLength(2), 225 * 1000 / 75) << name;
    EXPECT_EQ(player->TrackPosition(2), disc.TrackStart(2) * 1000 / 75) << name;
    player->Play();
    const std::int32_t frames = disc.LeadOut() - disc.TrackStart(1);
    EXPECT_TRUE(sink_->Pull(frames * kSampleFrames) == disc.Samples(disc.TrackStart(1), frames))
        << name;
    const auto speeds = drive_.LogWith("speed asked");
    ASSERT_EQ(speeds.size(), 1u) << name;
    EXPECT_NE(speeds[0].find("speed asked 4x"), std::string::npos) << speeds[0];
    EXPECT_FALSE(drive_.LogWith("mmc READ CD").empty()) << "not read through paranoia";
    EXPECT_TRUE(drive_.LogWith("unknown").empty()) << drive_.LogWith("unknown")[0];
  }
}

TEST_F(DrivePathTest, ATrayOpenedWhilePlayingSilencesTheDiscAndAnotherDiscPlaysOnceItSpinsUp) {
  drive_.Insert(cueA_);
  auto player = Start();
  player->Play();
  EXPECT_FALSE(Silent(sink_->Pull(20 * kSampleFrames)));
  drive_.OpenTray();
  ASSERT_TRUE(WaitForMode(*player, CdMode::Open));
  EXPECT_EQ(player->Tracks(), 0);
  EXPECT_EQ(player->Position(), 0u);
  EXPECT_EQ(player->Length(), 0u);
  EXPECT_FALSE(sink_->Active());
  EXPECT_TRUE(Silent(sink_->Pull(10 * kSampleFrames)));

  drive_.Set("ready", "no");
  drive_.Insert(cueB_);
  ASSERT_TRUE(WaitForMode(*player, CdMode::NotReady));
  EXPECT_EQ(player->Length(), 0u);
  drive_.Set("ready", "");
  ASSERT_TRUE(WaitForMode(*player, CdMode::Stopped));
  const TestDisc disc = DiscB();
  EXPECT_EQ(player->Tracks(), 3);
  EXPECT_EQ(player->Length(), MsOf(disc));
  EXPECT_EQ(player->Position(), 150u * 1000 / 75);
  player->Play();
  EXPECT_TRUE(sink_->Pull(30 * kSampleFrames) == disc.Samples(150, 30));
}

TEST_F(DrivePathTest, AnEmptyDriveAtStartUpIsOpenAndTakesADiscPutInLater) {
  drive_.Insert("");
  auto player = Start();
  EXPECT_EQ(player->Mode(), CdMode::Open);
  EXPECT_EQ(player->Tracks(), 0);
  drive_.Insert(cueB_);
  ASSERT_TRUE(WaitForMode(*player, CdMode::Stopped));
  EXPECT_EQ(player->Tracks(), 3);
  player->Play();
  EXPECT_TRUE(sink_->Pull(5 * kSampleFrames) == DiscB().Samples(150, 5));
}

TEST_F(DrivePathTest, FirstReadErrorsAreRepairedAndAnUnreadableRangeIsSilentForThatRangeOnly) {
  drive_.Insert(cueA_);
  drive_.AddRange("flaky", 20, 60);
  drive_.AddRange("unreadable", 180, 205);
  const TestDisc disc = DiscA();
  auto player = Start();
  player->Play();
  const std::int32_t frames = disc.LeadOut() - 150;
  const std::vector<std::int16_t> heard = sink_->Pull(frames * kSampleFrames);
  ASSERT_EQ(heard.size(), std::size_t{1176} * frames);
  std::vector<std::int16_t> expected = disc.Samples(150, frames);
  std::fill(expected.begin() + 180 * 1176, expected.begin() + 205 * 1176, std::int16_t{0});
  for (std::int32_t f = 0; f < frames; ++f) {
    const auto at = heard.begin() + std::size_t{1176} * f;
    if (!std::equal(at, at + 1176, expected.begin() + std::size_t{1176} * f)) {
      ADD_FAILURE() << "sector " << f << " does not hold the disc's sound";
      break;
    }
  }
  EXPECT_FALSE(drive_.LogWith("medium error").empty());
}

// Unreadable stretches where paranoia has nothing before or after them to lean on: the disc's
// first sectors, its last, a track's first when the play starts there.
TEST_F(DrivePathTest, UnreadableSectorsAnywhereAreExactSilenceForThemAndTheDiscGoesOn) {
  const TestDisc disc = DiscA();
  const std::int32_t second = disc.TrackStart(2);
  struct Case {
    const char* what;
    std::int32_t from, to;  // addresses, unreadable from..to-1
    std::int32_t play;      // address the play starts at
  };
  const Case cases[] = {
      {"the first sector", 150, 151, 150},
      {"the first five sectors", 151, 156, 150},
      {"the first second", 150, 225, 150},
      {"the last sectors", disc.LeadOut() - 6, disc.LeadOut(), 150},
      {"a track's first sector, played from there", second, second + 1, second},
      {"a track's first sectors, played from there", second + 1, second + 6, second},
  };
  drive_.Insert(cueA_);
  for (const Case& c : cases) {
    drive_.Set("unreadable", "");
    drive_.AddRange("unreadable", c.from - 150, c.to - 150);
    auto player = Start();
    ASSERT_EQ(player->Mode(), CdMode::Stopped) << c.what;
    player->PlayFrom(static_cast<std::uint32_t>(std::int64_t{c.play} * 1000 / 75));
    const std::int32_t frames = disc.LeadOut() - c.play;
    const std::vector<std::int16_t> heard = sink_->Pull(frames * kSampleFrames);
    std::vector<std::int16_t> expected = disc.Samples(c.play, frames);
    std::fill(expected.begin() + std::size_t{1176} * (c.from - c.play),
              expected.begin() + std::size_t{1176} * (c.to - c.play), std::int16_t{0});
    ASSERT_EQ(heard.size(), expected.size()) << c.what;
    for (std::int32_t f = 0; f < frames; ++f) {
      const auto at = heard.begin() + std::size_t{1176} * f;
      if (!std::equal(at, at + 1176, expected.begin() + std::size_t{1176} * f)) {
        ADD_FAILURE() << c.what << ": frame " << c.play + f << " is not the disc's sound"
                      << (Silent({at, at + 1176}) ? " (silent)" : "");
        break;
      }
    }
    EXPECT_FALSE(drive_.LogWith("medium error").empty()) << c.what;
  }
}

TEST_F(DrivePathTest, ASlowDriveNeverHoldsUpTheInterfaceThreadAndPlaysOnWithoutNoise) {
  drive_.Insert(cueA_);
  auto player = Start();
  drive_.MarkLog();
  // Half real time for the first chunks, as a drive spinning up reads.
  drive_.Set("read_us", "27000");
  player->Play();
  std::vector<std::int16_t> heard;
  std::thread listener([&] { heard = sink_->Pull(100 * kSampleFrames); });
  AskWhile(*player, std::chrono::seconds(4), [&] { drive_.Set("read_us", ""); });
  listener.join();
  EXPECT_TRUE(heard == DiscA().Samples(150, 100));
  EXPECT_FALSE(drive_.LogWith("READ CD").empty());
  EXPECT_TRUE(FromThisThread().empty()) << FromThisThread()[0];
  EXPECT_EQ(player->Mode(), CdMode::Playing);
  EXPECT_TRUE(sink_->Pull(200 * kSampleFrames) == DiscA().Samples(250, 200));
  // A stop that waits, sent while the drive is in a slow read, waits for that read.
  player->Stop();
  drive_.Set("read_us", "27000");
  player->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto before = std::chrono::steady_clock::now();
  player->Stop();
  const auto stop = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - before);
  RecordProperty("waiting_stop_during_slow_read_ms", static_cast<int>(stop.count()));
  std::printf("a waiting stop during a slow read: %lld ms\n", static_cast<long long>(stop.count()));
  EXPECT_EQ(player->Mode(), CdMode::Stopped);
  const auto closing = std::chrono::steady_clock::now();
  player->Close();
  const auto close = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - closing);
  RecordProperty("close_during_slow_read_ms", static_cast<int>(close.count()));
  std::printf("closing during a slow read: %lld ms\n", static_cast<long long>(close.count()));
}

TEST_F(DrivePathTest, ANotReadySpellWithTheSameDiscGoesOnWhereItWasAndAnotherDiscStartsOver) {
  drive_.Insert(cueA_);
  const TestDisc disc = DiscA();
  auto player = Start();
  player->Play();
  sink_->Pull(40 * kSampleFrames);
  drive_.Set("ready", "no");
  ASSERT_TRUE(WaitForMode(*player, CdMode::NotReady));
  drive_.Set("ready", "");
  ASSERT_TRUE(WaitForMode(*player, CdMode::Stopped));
  EXPECT_EQ(player->Position(), 190u * 1000 / 75);
  // The turntable, still turning, asks for the play again.
  player->Play();
  EXPECT_TRUE(sink_->Pull(30 * kSampleFrames) == disc.Samples(190, 30));

  drive_.Set("ready", "no");
  ASSERT_TRUE(WaitForMode(*player, CdMode::NotReady));
  drive_.Insert(cueB_);
  drive_.Set("ready", "");
  ASSERT_TRUE(WaitForMode(*player, CdMode::Stopped));
  EXPECT_EQ(player->Tracks(), 3);
  EXPECT_EQ(player->Position(), 150u * 1000 / 75);
}

// A sink that takes the sound as a device does, in real time whether or not it is there.
class RealTimeSink final : public AudioSink {
 public:
  explicit RealTimeSink(std::vector<std::int16_t>& heard) : heard_(heard) {}
  ~RealTimeSink() override { Close(); }
  bool Open(AudioSource& source) override {
    source_ = &source;
    thread_ = std::thread([this] { Pace(); });
    return true;
  }
  void Close() override {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void SetActive(bool) override {}
  std::int64_t Flush() override { return 0; }

 private:
  void Pace() {
    constexpr int kBuffer = 441;  // 10 ms
    auto next = std::chrono::steady_clock::now();
    std::vector<std::int16_t> buffer(2 * kBuffer);
    while (!quit_) {
      source_->Render(buffer.data(), kBuffer);
      {
        std::lock_guard lock(mutex_);
        heard_.insert(heard_.end(), buffer.begin(), buffer.end());
      }
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  }

  std::vector<std::int16_t>& heard_;
  AudioSource* source_ = nullptr;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::thread thread_;
};

// What a capture holds: `disc`'s sound from `from` on in order, with silence put in between.
struct Hearing {
  bool inOrder = false;          // nothing lost, repeated or wrong
  std::int64_t discSamples = 0;  // sample frames of the disc heard from its start
  std::int64_t inserted = 0;     // sample frames of silence put in after the first sample
};
Hearing Hear(const std::vector<std::int16_t>& heard, const TestDisc& disc, std::int32_t from,
             std::int32_t frames) {
  const std::vector<std::int16_t> expected = disc.Samples(from, frames);
  Hearing hearing;
  auto at = std::search(heard.begin(), heard.end(), expected.begin(), expected.begin() + 1176);
  if (at == heard.end()) return hearing;
  std::size_t next = 0;
  for (; at + 1 < heard.end() && next + 1 < expected.size(); at += 2) {
    if (at[0] == expected[next] && at[1] == expected[next + 1]) {
      next += 2;
    } else if (at[0] == 0 && at[1] == 0) {
      ++hearing.inserted;
    } else {
      return hearing;
    }
  }
  hearing.inOrder = true;
  hearing.discSamples = static_cast<std::int64_t>(next / 2);
  return hearing;
}

// Paranoia reads whole blocks, twice, before it hands out their first frame: a drive a little
// over three times real time keeps up only if the ring outlasts that, and a slower one is
// heard with gaps and never a sample lost.
TEST_F(DrivePathTest, ADriveAtThreeTimesRealTimePlaysWithoutAGapAndASlowerOneResumesExactly) {
  // Two of paranoia's own blocks of 16 s and more: a whole block begins in the middle of the
  // play, as do many of the 4 s blocks the drive asks of it.
  const TestDisc disc{{{2550}}};
  test::ScratchFolder folder{"real-time"};
  drive_.Insert(test::WriteBinCue(disc, folder.Path()));
  const std::int32_t frames = disc.LeadOut() - 150;
  struct Case {
    const char* what;
    const char* readUs;  // per sector; real time is 13333
    bool gapless;
  };
  const Case cases[] = {{"3.3x", "4040", true}, {"0.8x", "16600", false}};
  for (const Case& c : cases) {
    drive_.Set("read_us", c.readUs);
    std::vector<std::int16_t> heard;
    auto player = std::make_unique<TMediaPlayer>(
        "", clock_, [&] { return std::make_unique<RealTimeSink>(heard); });
    player->Open();
    player->Play();
    // The whole disc without a gap; the slower drive for long enough to fall behind.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(c.gapless ? 90 : 10);
    while (std::chrono::steady_clock::now() < limit && player->Mode() == CdMode::Playing)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    player->Close();
    const Hearing hearing = Hear(heard, disc, 150, frames);
    RecordProperty(std::string("inserted_silence_") + c.what, static_cast<int>(hearing.inserted));
    std::printf("%s: %lld sample frames of the disc heard, %lld of silence put in\n", c.what,
                static_cast<long long>(hearing.discSamples),
                static_cast<long long>(hearing.inserted));
    EXPECT_TRUE(hearing.inOrder) << c.what;
    if (c.gapless) {
      EXPECT_EQ(hearing.discSamples, std::int64_t{frames} * kSampleFrames) << c.what;
      EXPECT_EQ(hearing.inserted, 0) << c.what;
    } else {
      EXPECT_GT(hearing.discSamples, 0) << c.what;
      EXPECT_GT(hearing.inserted, 0) << c.what;
    }
  }
}

TEST_F(DrivePathTest, ADriveThatVanishesWhilePlayingIsOpenAndLeftAlone) {
  drive_.Insert(cueA_);
  auto player = Start();
  player->Play();
  sink_->Pull(10 * kSampleFrames);
  drive_.MarkLog();
  AskWhile(*player, std::chrono::seconds(2), [&] { drive_.Set("vanished", "yes"); });
  ASSERT_TRUE(WaitForMode(*player, CdMode::Open));
  EXPECT_EQ(player->Tracks(), 0);
  EXPECT_TRUE(Silent(sink_->Pull(10 * kSampleFrames)));
  EXPECT_TRUE(FromThisThread().empty()) << FromThisThread()[0];
  // Left alone, it is asked no more than its polls.
  drive_.MarkLog();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LE(drive_.Log().size(), 12u);
  EXPECT_EQ(player->Mode(), CdMode::Open);
  player->Close();
  EXPECT_FALSE(player->IsOpen());
}

// A drive dropped while an image plays: opening it reads a sector, here 2 s long. The caller
// returns at once and never calls the drive; the image plays on until the drive has opened,
// and then the drive's disc is there, stopped at its start.
TEST_F(DrivePathTest, ADriveOpensOnAThreadOfItsOwnWhileTheImageInPlacePlaysOn) {
  drive_.Insert(cueB_);
  auto player = Start(cueA_.string());
  player->Play();
  EXPECT_TRUE(sink_->Pull(10 * kSampleFrames) == DiscA().Samples(150, 10));
  drive_.Set("read_us", "2000000");
  drive_.MarkLog();
  test::OpeningEnds ends;
  player->BeginChange("/dev/sr0", ends.Callback());
  EXPECT_FALSE(player->TakeChange());
  ASSERT_TRUE(WaitForLog("mmc READ CD"));
  EXPECT_EQ(ends.Count(), 0);
  EXPECT_FALSE(player->TakeChange());
  EXPECT_EQ(player->Mode(), CdMode::Playing);
  EXPECT_EQ(player->Tracks(), 2);
  EXPECT_TRUE(sink_->Pull(10 * kSampleFrames) == DiscA().Samples(160, 10));

  ASSERT_TRUE(ends.WaitFor(1));
  drive_.Set("read_us", "");
  EXPECT_TRUE(player->TakeChange());
  EXPECT_EQ(player->Mode(), CdMode::Open);
  EXPECT_EQ(player->Mode(), CdMode::Stopped);
  EXPECT_EQ(player->Tracks(), 3);
  EXPECT_EQ(player->Position(), 150u * 1000 / 75);
  EXPECT_TRUE(player->PlaysDrive());
  player->Play();
  EXPECT_TRUE(sink_->Pull(10 * kSampleFrames) == DiscB().Samples(150, 10));
  // Looking up the device's name (whether it names a drive) is the file system's work; nothing
  // else of the drive was asked from here.
  std::vector<std::string> asked = FromThisThread();
  std::erase_if(asked, [](const std::string& line) { return line.ends_with(" stat /dev/sr0"); });
  EXPECT_TRUE(asked.empty()) << asked[0];
}

// Of two changes asked one after the other, the later comes in, whichever opens first: the
// earlier one's outcome is never taken and never reported.
TEST_F(DrivePathTest, OfTwoChangesTheLaterComesInWhicheverOpensFirst) {
  test::ScratchFolder folderC("drive-path-c");
  const auto cueC = test::WriteBinCue({{{100}, {100}, {100}, {100}}}, folderC.Path());
  drive_.Insert(cueB_);
  auto player = Start(cueA_.string());

  // The slow drive first, then an image that opens at once.
  drive_.Set("read_us", "2000000");
  drive_.MarkLog();
  test::OpeningEnds driveEnds, imageEnds;
  player->BeginChange("/dev/sr0", driveEnds.Callback());
  ASSERT_TRUE(WaitForLog("mmc READ CD"));
  player->BeginChange(cueC.string(), imageEnds.Callback());
  ASSERT_TRUE(imageEnds.WaitFor(1));
  EXPECT_TRUE(player->TakeChange());
  EXPECT_EQ(player->Tracks(), 4);
  ASSERT_TRUE(WaitForDriveReleased());
  EXPECT_EQ(driveEnds.Count(), 0);
  EXPECT_FALSE(player->TakeChange());
  EXPECT_EQ(player->Tracks(), 4);

  // An image that has opened but is not yet taken, then the slow drive.
  test::OpeningEnds imageEnds2, driveEnds2;
  player->BeginChange(cueA_.string(), imageEnds2.Callback());
  ASSERT_TRUE(imageEnds2.WaitFor(1));
  player->BeginChange("/dev/sr0", driveEnds2.Callback());
  EXPECT_FALSE(player->TakeChange());
  ASSERT_TRUE(driveEnds2.WaitFor(1));
  EXPECT_TRUE(player->TakeChange());
  EXPECT_EQ(player->Mode(), CdMode::Open);
  EXPECT_EQ(player->Tracks(), 3);
}

// The program ends while a drive opens: the player goes without waiting for the drive's read,
// and what that opening brings back is left.
TEST_F(DrivePathTest, APlayerClosedWhileADriveOpensGoesWithoutWaitingForIt) {
  drive_.Insert(cueB_);
  auto player = Start(cueA_.string());
  player->Play();
  drive_.Set("read_us", "3000000");
  drive_.MarkLog();
  test::OpeningEnds ends;
  player->BeginChange("/dev/sr0", ends.Callback());
  ASSERT_TRUE(WaitForLog("mmc READ CD"));
  const std::string opener = ThreadOf(drive_.LogWith("mmc READ CD").front());
  player.reset();
  // Nothing more from the opening's thread: the read was not waited for.
  EXPECT_NE(drive_.LogWith(opener).back().find("mmc READ CD"), std::string::npos)
      << drive_.LogWith(opener).back();
  ASSERT_TRUE(WaitForDriveReleased());
  EXPECT_EQ(ends.Count(), 0);
}

TEST_F(DrivePathTest, StartUpErrorsSayWhatIsWrongAndAMountedDataSessionStillPlays) {
  drive_.Insert(cueA_);
  const auto openError = [&] {
    try {
      Start();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  drive_.Set("denied", "yes");
  const std::string denied = openError();
  EXPECT_NE(denied.find("/dev/sr0: Permission denied"), std::string::npos) << denied;
  EXPECT_NE(denied.find("cdrom group"), std::string::npos) << denied;
  drive_.Set("denied", "");

  drive_.Set("busy", "holder");
  EXPECT_EQ(openError(), "/dev/sr0: the drive is in use by another program");

  drive_.Set("busy", "mounted");
  auto player = Start();
  EXPECT_EQ(player->Tracks(), 2);
  player->Play();
  EXPECT_TRUE(sink_->Pull(5 * kSampleFrames) == DiscA().Samples(150, 5));
  // A second copy of the program is still refused, mounted or not.
  EXPECT_EQ(openError(), "/dev/sr0: the drive is in use by another program");
  drive_.Set("busy", "");
  EXPECT_EQ(openError(), "/dev/sr0: the drive is in use by another program");
}

}  // namespace
}  // namespace tornello
