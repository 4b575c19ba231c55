// The drive's transport against drives the test steers: a command that waits never waits on
// a drive busy in a read, and nothing of what that read brings back sounds; the drive's polls
// carry a tray opened mid-play, a disc swap and a drive that stops answering through to what the
// user interface is told and hears; a play cut short has the device drop what it holds; a play
// begun while the device renders is heard from its first frame.
#include "platform/cd/transport/playback_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/fakes/scripted_drive.h"
#include "tests/platform/cd/transport/capture_sink.h"

namespace tornello {
namespace {

// One audio track of ten seconds; every read waits at a gate the test opens, and brings back
// a sound that is never silence.
class GatedDrive final : public Drive {
 public:
  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }
  void Read(std::int32_t, int count, std::int16_t* samples) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    returned_ = true;
    std::fill(samples, samples + count * kSamplesPerFrame, std::int16_t{7});
  }

  void WaitEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_; });
  }
  void OpenGate() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool Returned() {
    std::lock_guard lock(mutex_);
    return returned_;
  }

 private:
  std::shared_ptr<const DiscToc> toc_ =
      std::make_shared<const DiscToc>(std::vector<TocTrack>{{1, 150, true}}, 150 + 750);
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
  bool returned_ = false;
};

TEST(PlaybackEngine, AStopThatWaitsReturnsWhileTheDriveIsInAReadAndNothingOfThatReadSounds) {
  auto owned = std::make_unique<GatedDrive>();
  GatedDrive& drive = *owned;
  auto capture = std::make_unique<test::CaptureSink>();
  test::CaptureSink& sink = *capture;
  ManualClock clock;
  PlaybackEngine engine(std::make_shared<ReadAhead>(std::move(owned)), std::move(capture), clock);
  ASSERT_TRUE(engine.Play(std::nullopt));
  drive.WaitEntered();
  // The read is held up for far less than a command would ever wait: a stop that waited for
  // it would return after the gate opened.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    drive.OpenGate();
  });
  EXPECT_TRUE(engine.Stop(/*wait=*/true));
  EXPECT_FALSE(drive.Returned());
  EXPECT_EQ(engine.Query().mode, CdMode::Stopped);
  opener.join();
  while (!drive.Returned()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::vector<std::int16_t> heard = sink.Pull(4 * kSampleFramesPerFrame);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](std::int16_t s) { return s == 0; }));
}

// Two discs that differ in length, so their samples differ too.
std::shared_ptr<const DiscToc> DiscOf(std::int32_t frames) {
  return std::make_shared<const DiscToc>(std::vector<TocTrack>{{1, 150, true}}, 150 + frames);
}

class PollingTest : public ::testing::Test {
 protected:
  PollingTest() {
    auto owned = std::make_unique<test::ScriptedDrive>(DriveReport{DriveState::Ready, discA_});
    drive_ = owned.get();
    auto sink = std::make_unique<test::CaptureSink>();
    sink_ = sink.get();
    engine_ = std::make_unique<PlaybackEngine>(std::make_shared<ReadAhead>(std::move(owned)),
                                               std::move(sink), clock_);
  }
  ~PollingTest() override {
    drive_->Answer();
    engine_.reset();
  }

  // Queries as the user interface does until `mode` shows, or fails after a while.
  PlaybackEngine::Status WaitForMode(CdMode mode) {
    PlaybackEngine::Status status;
    for (int i = 0; i < 2000; ++i) {
      status = engine_->Query();
      if (status.mode == mode) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "mode " << static_cast<int>(mode) << " never showed";
    return status;
  }
  // Whether every sample is `value`.
  static bool AllAre(const std::vector<std::int16_t>& samples, std::int16_t value) {
    return std::all_of(samples.begin(), samples.end(), [&](std::int16_t s) { return s == value; });
  }

  std::shared_ptr<const DiscToc> discA_ = DiscOf(750);
  std::shared_ptr<const DiscToc> discB_ = DiscOf(900);
  ManualClock clock_;
  test::ScriptedDrive* drive_ = nullptr;
  test::CaptureSink* sink_ = nullptr;
  std::unique_ptr<PlaybackEngine> engine_;
};

TEST_F(PollingTest, TrayOpenedMidPlaySilencesTheDiscAndTheNextDiscPlaysOnceReady) {
  ASSERT_TRUE(engine_->Play(std::nullopt));
  const std::vector<std::int16_t> first = sink_->Pull(kSampleFramesPerFrame);
  EXPECT_TRUE(AllAre(first, test::ScriptedDrive::SampleOf(*discA_, 150)));
  EXPECT_TRUE(sink_->Active());

  drive_->Then({{DriveState::Open, nullptr}});
  PlaybackEngine::Status status = WaitForMode(CdMode::Open);
  EXPECT_EQ(status.toc, nullptr);
  EXPECT_EQ(status.position, 0);
  EXPECT_FALSE(sink_->Active());
  EXPECT_EQ(sink_->Flushes(), 1) << "what the device holds of the open disc is dropped";
  // What was read ahead of the open disc never sounds.
  EXPECT_TRUE(AllAre(sink_->Pull(4 * kSampleFramesPerFrame), 0));
  EXPECT_FALSE(engine_->Play(std::nullopt));
  EXPECT_FALSE(engine_->Stop(true));

  drive_->Then({{DriveState::NotReady, nullptr}});
  status = WaitForMode(CdMode::NotReady);
  EXPECT_EQ(status.toc, nullptr);
  EXPECT_FALSE(engine_->Play(std::nullopt));

  drive_->Then({{DriveState::Ready, discB_}});
  status = WaitForMode(CdMode::Stopped);
  EXPECT_EQ(status.toc, discB_);
  EXPECT_EQ(status.position, 150);
  ASSERT_TRUE(engine_->Play(std::nullopt));
  EXPECT_TRUE(
      AllAre(sink_->Pull(kSampleFramesPerFrame), test::ScriptedDrive::SampleOf(*discB_, 150)));
}

// A device with a long buffer still holds the last of a play when the engine has handed it
// out: a play heard to its end keeps it, a stop drops it.
TEST_F(PollingTest, AStopDropsWhatTheDeviceHoldsAndAPlayThatEndsKeepsIt) {
  ASSERT_TRUE(engine_->Play(150 + 740));
  sink_->Pull(10 * kSampleFramesPerFrame);
  WaitForMode(CdMode::Stopped);
  EXPECT_FALSE(sink_->Active());
  EXPECT_EQ(sink_->Flushes(), 0);

  ASSERT_TRUE(engine_->Play(150));
  sink_->Pull(kSampleFramesPerFrame);
  ASSERT_TRUE(engine_->Stop(true));
  EXPECT_FALSE(sink_->Active());
  EXPECT_EQ(sink_->Flushes(), 1);
  // A stop at rest has nothing to drop.
  ASSERT_TRUE(engine_->Stop(true));
  EXPECT_EQ(sink_->Flushes(), 1);
}

TEST_F(PollingTest, AnotherDiscReportedWhilePlayingStandsStoppedAtItsStartAndIsSilent) {
  ASSERT_TRUE(engine_->Play(160));
  EXPECT_TRUE(
      AllAre(sink_->Pull(kSampleFramesPerFrame), test::ScriptedDrive::SampleOf(*discA_, 160)));
  drive_->Then({{DriveState::Ready, discB_}});
  const PlaybackEngine::Status status = WaitForMode(CdMode::Stopped);
  EXPECT_EQ(status.toc, discB_);
  EXPECT_EQ(status.position, 150);
  EXPECT_TRUE(AllAre(sink_->Pull(4 * kSampleFramesPerFrame), 0));
}

// A drive spinning down and up reads its table of contents again: the same table is the same
// disc, which goes on from where it stood; another one stands at its start.
TEST_F(PollingTest, ANotReadySpellKeepsThePlaceOfTheSameDiscOnlyAnotherDiscStartsOver) {
  ASSERT_TRUE(engine_->Play(160));
  sink_->Pull(10 * kSampleFramesPerFrame);
  drive_->Then({{DriveState::NotReady, nullptr}});
  WaitForMode(CdMode::NotReady);
  EXPECT_TRUE(AllAre(sink_->Pull(4 * kSampleFramesPerFrame), 0));
  drive_->Then({{DriveState::Ready, DiscOf(750)}});
  PlaybackEngine::Status status = WaitForMode(CdMode::Stopped);
  EXPECT_EQ(status.position, 170);
  ASSERT_TRUE(engine_->Play(std::nullopt));
  EXPECT_TRUE(
      AllAre(sink_->Pull(kSampleFramesPerFrame), test::ScriptedDrive::SampleOf(*discA_, 170)));

  drive_->Then({{DriveState::NotReady, nullptr}, {DriveState::Ready, discB_}});
  status = WaitForMode(CdMode::Stopped);
  EXPECT_EQ(status.toc, discB_);
  EXPECT_EQ(status.position, 150);

  // A tray opened in between may have changed the disc for one with the same table.
  ASSERT_TRUE(engine_->Play(300));
  sink_->Pull(kSampleFramesPerFrame);
  drive_->Then({{DriveState::NotReady, nullptr}, {DriveState::Open, nullptr}});
  WaitForMode(CdMode::Open);
  drive_->Then({{DriveState::Ready, DiscOf(900)}});
  EXPECT_EQ(WaitForMode(CdMode::Stopped).position, 150);
}

// A back end that throws breaks neither the drive's thread nor the program: the drive reads as
// open, and the next poll is asked as ever.
TEST_F(PollingTest, AThrowFromTheDriveIsAFaultThatLeavesTheDriveOpenUntilTheNextPoll) {
  struct Case {
    const char* what;
    bool inRead;
  };
  const Case cases[] = {{"in a poll", false}, {"in a read", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(engine_->Play(150)) << c.what;
    sink_->Pull(kSampleFramesPerFrame);
    const int polls = drive_->Polls();
    if (c.inRead) {
      // The play from 150 may still be filling the ring: only the new play's first read throws,
      // so the play itself is still taken.
      drive_->ThrowInReadAt(200);
      ASSERT_TRUE(engine_->Play(200)) << c.what;
    } else {
      drive_->ThrowInPoll();
    }
    WaitForMode(CdMode::Open);
    EXPECT_TRUE(AllAre(sink_->Pull(4 * kSampleFramesPerFrame), 0)) << c.what;
    const PlaybackEngine::Status status = WaitForMode(CdMode::Stopped);
    EXPECT_EQ(status.toc, discA_) << c.what;
    EXPECT_GT(drive_->Polls(), polls) << c.what;
  }
}

TEST_F(PollingTest, ADriveThatStopsAnsweringHoldsUpNoCommandAndIsHeardAgainOnceItAnswers) {
  ASSERT_TRUE(engine_->Play(std::nullopt));
  drive_->Hang();
  for (int i = 0; i < 1000 && !drive_->Stuck(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(drive_->Stuck());
  // Run on a thread of their own so that a command that waits on the drive fails the test
  // instead of hanging it.
  const std::function<void()> commands[] = {
      [&] { EXPECT_EQ(engine_->Query().mode, CdMode::Playing); },
      [&] { EXPECT_TRUE(engine_->Stop(/*wait=*/false)); },
      [&] { EXPECT_TRUE(engine_->Play(200)); },
      [&] { EXPECT_TRUE(engine_->Seek(300, /*wait=*/false)); },
      [&] { EXPECT_EQ(engine_->Query().position, 300); },
  };
  for (const auto& command : commands) {
    auto done = std::async(std::launch::async, command);
    if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
      ADD_FAILURE() << "a command waited on a drive that does not answer";
      drive_->Answer();
    }
    done.wait();
  }
  EXPECT_TRUE(drive_->Stuck());
  drive_->Answer();
  drive_->Then({{DriveState::Open, nullptr}});
  WaitForMode(CdMode::Open);
}

// Ten seconds of one audio track in which every sample frame names its place on the disc: its
// number from the start in the left and right samples together.
class CountingDrive final : public Drive {
 public:
  static constexpr std::int32_t kStart = 150;

  static std::int64_t PlaceOf(const std::int16_t* sampleFrame) {
    return std::int64_t{sampleFrame[0]} | std::int64_t{sampleFrame[1]} << 15;
  }

  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }
  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    const std::int64_t first = std::int64_t{address - kStart} * kSampleFramesPerFrame;
    for (std::int64_t i = 0; i < std::int64_t{count} * kSampleFramesPerFrame; ++i) {
      samples[2 * i] = static_cast<std::int16_t>((first + i) & 0x7FFF);
      samples[2 * i + 1] = static_cast<std::int16_t>((first + i) >> 15);
    }
  }

 private:
  std::shared_ptr<const DiscToc> toc_ =
      std::make_shared<const DiscToc>(std::vector<TocTrack>{{1, kStart, true}}, kStart + 750);
};

class PlaybackEngineResume : public ::testing::Test {
 protected:
  PlaybackEngineResume() {
    auto sink = std::make_unique<test::CaptureSink>();
    sink_ = sink.get();
    engine_ = std::make_unique<PlaybackEngine>(
        std::make_shared<ReadAhead>(std::make_unique<CountingDrive>()), std::move(sink), clock_);
  }

  // Pulls sampleFrames and returns the place of the first, or -1 unless they run on unbroken.
  std::int64_t PullRun(int sampleFrames) {
    const std::vector<std::int16_t> samples = sink_->Pull(sampleFrames);
    const std::int64_t first = CountingDrive::PlaceOf(samples.data());
    for (int i = 1; i < sampleFrames; ++i) {
      if (CountingDrive::PlaceOf(samples.data() + 2 * i) != first + i) return -1;
    }
    return first;
  }

  ManualClock clock_;
  test::CaptureSink* sink_ = nullptr;
  std::unique_ptr<PlaybackEngine> engine_;
};

// A stop between two plays is a pause: the play after it goes on with the sample frame after
// the last one heard, whatever the device held back and dropped, and however often it pauses.
TEST_F(PlaybackEngineResume, APlayAfterAStopGoesOnWithTheSampleFrameAfterTheLastOneHeard) {
  struct Pause {
    int pulled;            // sample frames pulled since the last play
    std::int64_t dropped;  // of them, the last ones the device dropped unheard
  };
  struct Case {
    const char* what;
    std::vector<Pause> pauses;
  };
  const Case cases[] = {
      {"mid-frame, nothing held back", {{1000, 0}}},
      {"at a frame's edge", {{2 * kSampleFramesPerFrame, 0}}},
      {"a dropped stretch reaching back two frames", {{3000, 1500}}},
      {"pauses mid-frame one after another", {{1000, 0}, {300, 0}, {5000, 123}, {17, 0}}},
      {"everything dropped", {{500, 0}, {400, 400}}},
      {"more dropped than the play gave", {{500, 900}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine_->Play(CountingDrive::kStart)) << c.what;
    std::int64_t heard = 0;
    for (const Pause& pause : c.pauses) {
      EXPECT_EQ(PullRun(pause.pulled), heard) << c.what;
      sink_->DropOnFlush(pause.dropped);
      ASSERT_TRUE(engine_->Stop(/*wait=*/true)) << c.what;
      heard = std::max<std::int64_t>(0, heard + pause.pulled - pause.dropped);
      // The place shown is the frame the last heard sample frame is in.
      EXPECT_EQ(engine_->Query().position, CountingDrive::kStart + heard / kSampleFramesPerFrame)
          << c.what;
      sink_->DropOnFlush(0);
      ASSERT_TRUE(engine_->Play(std::nullopt)) << c.what;
    }
    EXPECT_EQ(PullRun(2000), heard) << c.what << ": not on from the last sample frame heard";
    ASSERT_TRUE(engine_->Stop(/*wait=*/true)) << c.what;
  }
}

// A seek, the rewind of STOP and a play from an address land on the first sample frame of the
// frame, even right after a pause mid-frame.
TEST_F(PlaybackEngineResume,
       ASeekOrAPlayFromAnAddressAfterAPauseStartsAtTheFramesFirstSampleFrame) {
  struct Case {
    const char* what;
    std::function<bool()> move;
    std::int64_t place;
  };
  const Case cases[] = {
      {"seek",
       [&] {
         return engine_->Seek(CountingDrive::kStart + 2, true) && engine_->Play(std::nullopt);
       },
       2 * kSampleFramesPerFrame},
      {"rewind",
       [&] { return engine_->Seek(CountingDrive::kStart, true) && engine_->Play(std::nullopt); },
       0},
      {"play from", [&] { return engine_->Play(CountingDrive::kStart + 2); },
       2 * kSampleFramesPerFrame},
      {"play from the paused frame", [&] { return engine_->Play(CountingDrive::kStart + 1); },
       kSampleFramesPerFrame},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(engine_->Play(CountingDrive::kStart)) << c.what;
    PullRun(kSampleFramesPerFrame + 100);
    ASSERT_TRUE(engine_->Stop(true)) << c.what;
    ASSERT_TRUE(c.move()) << c.what;
    EXPECT_EQ(PullRun(1000), c.place) << c.what;
    ASSERT_TRUE(engine_->Stop(true)) << c.what;
  }
}

// A device that pulls on a thread of its own, as SDL's does, and notes where the disc's sound
// jumps to: the first sample frame of each play it hears.
class PullingSink final : public AudioSink {
 public:
  ~PullingSink() override { Close(); }
  bool Open(AudioSource& source) override {
    thread_ = std::thread([this, &source] {
      std::vector<std::int16_t> samples(2 * 2048);
      std::int64_t last = -1;
      while (!quit_.load()) {
        const int done = source.Render(samples.data(), 2048);
        for (int i = 0; i < done; ++i) {
          const std::int64_t place = CountingDrive::PlaceOf(samples.data() + 2 * i);
          if (place != last + 1) {
            std::lock_guard lock(mutex_);
            landings_.push_back(place);
          }
          last = place;
        }
      }
    });
    return true;
  }
  void Close() override {
    quit_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  void SetActive(bool) override {}
  std::int64_t Flush() override { return 0; }

  std::vector<std::int64_t> Landings() {
    std::lock_guard lock(mutex_);
    return landings_;
  }

 private:
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<std::int64_t> landings_;
};

// Plays from one address after another while the device drains the ring as fast as the drive
// fills it: each play is heard from its address's first sample frame, never from a frame on.
TEST(PlaybackEngine, APlayFromAnAddressWhileTheDeviceRendersIsHeardFromItsFirstFrame) {
  constexpr int kStep = 10;  // frames between the addresses played from
  ManualClock clock;
  auto sink = std::make_unique<PullingSink>();
  PullingSink* pulling = sink.get();
  PlaybackEngine engine(std::make_shared<ReadAhead>(std::make_unique<CountingDrive>()),
                        std::move(sink), clock);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t from = CountingDrive::kStart + kStep * (1 + i % 70);
    ASSERT_TRUE(engine.Play(from));
    // On once the device has heard something of this play.
    for (int spin = 0; spin < 100000 && engine.Query().position == from; ++spin) {
      std::this_thread::yield();
    }
  }
  pulling->Close();
  const std::vector<std::int64_t> landings = pulling->Landings();
  ASSERT_GT(landings.size(), 100u);
  int wrong = 0;
  std::int64_t past = 0;  // sample frames past its address, of the first that began late
  for (const std::int64_t place : landings) {
    const std::int64_t off = place % (std::int64_t{kStep} * kSampleFramesPerFrame);
    if (off != 0 && wrong++ == 0) past = off;
  }
  EXPECT_EQ(wrong, 0) << "of " << landings.size() << " plays heard, " << wrong
                      << " began past their address, the first " << past << " sample frames on";
}

}  // namespace
}  // namespace tornello
