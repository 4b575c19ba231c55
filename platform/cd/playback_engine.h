// The drive's transport: play, seek and stop on one drive, with positions that are the frame
// being heard. The drive's own thread polls the drive and reads ahead into a ring that the
// audio sink drains; without an audio device the position advances with the clock instead.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/cd/audio_sink.h"
#include "platform/cd/drive.h"
#include "platform/cd/frame_ring.h"
#include "platform/cd_audio.h"
#include "platform/clock.h"

namespace tornello {

class PlaybackEngine final : private AudioSource {
 public:
  // Polls the drive once before returning. A null sink, or one without a device, plays on
  // the clock.
  PlaybackEngine(std::unique_ptr<Drive> drive, std::unique_ptr<AudioSink> sink, Clock& clock);
  ~PlaybackEngine() override;
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  struct Status {
    CdMode mode = CdMode::NotReady;
    std::shared_ptr<const DiscToc> toc;  // set while a disc is ready
    std::int32_t position = 0;           // address; 0 without a disc
  };
  Status Query();

  // Each returns false, changing nothing, without a disc or for an address outside it.
  // Plays to the end of the disc from `from`, or from where the disc stands; from the end of
  // the disc it starts again at the start. Never waits.
  bool Play(std::optional<std::int32_t> from);
  // Stops (if playing) at address. `wait`: returns once the drive's thread has taken it.
  bool Seek(std::int32_t address, bool wait);
  bool Stop(bool wait);

  // Whether sound goes to a device, or the clock alone moves the position.
  bool PlaysOnClock() const { return onClock_; }

 private:
  void Render(std::int16_t* samples, int sampleFrames) override;
  bool WaitReady(int sampleFrames, std::chrono::milliseconds limit) override;

  void Run();
  void Apply(const DriveReport& report);
  // Ends a play that has been heard to its end; caller holds mutex_.
  void Settle();
  std::int32_t HeardFrames() const;
  std::int32_t PositionNow() const;
  void BeginPlay(std::int32_t from);
  void EndPlay(std::int32_t at);
  bool ReadWanted() const;
  void ReadChunk(std::unique_lock<std::mutex>& lock);
  void WaitTaken(std::unique_lock<std::mutex>& lock);
  void DropStaleSlots();
  void SyncSink();

  std::unique_ptr<Drive> drive_;
  std::unique_ptr<AudioSink> sink_;
  Clock& clock_;
  bool onClock_ = true;
  bool sinkActive_ = false;  // user-interface thread only

  std::mutex mutex_;
  std::condition_variable wake_;   // the drive's thread: a command, or the ring runs low
  std::condition_variable taken_;  // commands that wait, and sinks that wait for samples
  bool quit_ = false;

  DriveState driveState_ = DriveState::NotReady;
  std::shared_ptr<const DiscToc> toc_;
  bool playing_ = false;
  std::int32_t stoppedAt_ = 0;
  std::int32_t playFrom_ = 0;
  std::int32_t playFrames_ = 0;  // audio frames from playFrom_ to the end of the disc
  std::int64_t playStartMs_ = 0;
  // Every command that changes what should sound takes a new play number.
  std::atomic<std::uint32_t> play_{1};
  std::uint32_t takenPlay_ = 0;
  std::int32_t nextRead_ = 0;
  std::int32_t readFrames_ = 0;
  bool refilling_ = false;

  FrameRing ring_;
  std::vector<std::int16_t> readBuffer_;
  std::atomic<bool> lowSignalled_{false};
  // Published by the sink's thread: play number in the high half, samples heard in the low.
  std::atomic<std::uint64_t> heard_{0};
  // The sink's thread only.
  std::uint32_t renderPlay_ = 0;
  std::uint32_t renderSamples_ = 0;
  int slotOffset_ = 0;

  std::thread thread_;
};

}  // namespace tornello
