// The drive's transport against a drive whose reads the test holds up: a command that waits
// returns only once the drive's thread has taken it.
#include "platform/cd/playback_engine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/platform/cd/capture_sink.h"

namespace tornello {
namespace {

// One audio track of ten seconds; every read waits at a gate the test opens.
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
    std::fill(samples, samples + count * kSamplesPerFrame, std::int16_t{0});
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

TEST(PlaybackEngine, AStopThatWaitsReturnsOnlyOnceTheDrivesThreadHasTakenIt) {
  auto owned = std::make_unique<GatedDrive>();
  GatedDrive& drive = *owned;
  ManualClock clock;
  PlaybackEngine engine(std::move(owned), std::make_unique<test::CaptureSink>(), clock);
  ASSERT_TRUE(engine.Play(std::nullopt));
  drive.WaitEntered();
  // However late the gate opens, the stop must still be waiting for it.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    drive.OpenGate();
  });
  EXPECT_TRUE(engine.Stop(/*wait=*/true));
  EXPECT_TRUE(drive.Returned());
  opener.join();
  EXPECT_EQ(engine.Query().mode, CdMode::Stopped);
}

}  // namespace
}  // namespace tornello
