// The drive's side of playback: a thread of its own polls the drive and reads the play asked
// for ahead into a ring, which the audio sink's thread drains through Render. The transport
// (user-interface thread) only posts plays and reads back what the drive reports and what has
// been heard; nothing here waits on the drive while called from the user interface.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cd/drive.h"
#include "platform/cd/transport/audio_sink.h"
#include "platform/cd/transport/frame_ring.h"

namespace tornello {

// Made shared: the drive's thread holds it too, so that a thread stuck in a drive call that
// cannot be interrupted is left to finish on its own while its owner goes.
class ReadAhead final : public AudioSource, public std::enable_shared_from_this<ReadAhead> {
 public:
  // Polls the drive once before returning; the thread starts with Start().
  explicit ReadAhead(std::unique_ptr<Drive> drive);
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // `reads`: whether a sink drains the ring; without one the thread only polls the drive.
  void Start(bool reads);
  // Ends the drive's thread: waits for it up to `limit`, and past that leaves it to end by
  // itself once the drive answers, with nothing of it ever heard or reported.
  void Quit(std::chrono::milliseconds limit);

  // The drive's last report, or an open drive once after a drive call threw. A disc that
  // changes under a play ends it on the drive's side.
  DriveReport Report();

  // Each play from an address of `toc`'s disc, and each end of one, takes a new play number,
  // returned; everything read or rendered for an earlier number is stale at once. A play of a
  // disc the drive no longer reports reads nothing. `skip`: sample frames of the first frame
  // (0 to 587) that are not rendered, as they were heard before a pause.
  std::uint32_t Begin(std::shared_ptr<const DiscToc> toc, std::int32_t from, int skip = 0);
  std::uint32_t End();
  // Waits until the drive's thread has taken `play`, or is in a call to the drive that it
  // takes `play` after, or `limit` has passed.
  void WaitTaken(std::uint32_t play, std::chrono::milliseconds limit);
  // Sample frames of `play` rendered so far (the skipped ones not counted); 0 while another
  // play sounds. Once `play` has ended and the sink has stopped pulling, the final count.
  std::uint32_t HeardSamples(std::uint32_t play) const;

  int Render(std::int16_t* samples, int sampleFrames) override;
  bool WaitReady(int sampleFrames, std::chrono::milliseconds limit) override;

 private:
  void Run();
  // Calls into the drive, with the lock let go meanwhile; a throw is a drive fault.
  DriveReport PollDrive(std::unique_lock<std::mutex>& lock);
  bool ReadDrive(std::unique_lock<std::mutex>& lock, std::int32_t at, int count);
  // Runs call with the lock let go; false, with the fault applied, when it threw.
  template <typename Call>
  bool InDrive(std::unique_lock<std::mutex>& lock, Call call);
  void Fault(const char* what);
  // Each of these: caller holds mutex_.
  void Apply(const DriveReport& report);
  std::uint32_t NewPlay();
  bool ReadWanted() const;
  void ReadChunk(std::unique_lock<std::mutex>& lock);
  void DropStaleSlots();

  std::unique_ptr<Drive> drive_;
  bool reads_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;   // the drive's thread: a play, or the ring runs low
  std::condition_variable taken_;  // plays that wait to be taken, and sinks that wait
  bool quit_ = false;
  bool ended_ = false;  // the drive's thread has left Run
  DriveReport report_;
  bool faulted_ = false;  // a drive call threw since the last Report()
  // The play being read: its disc, where the next read starts, what has been read of it.
  std::shared_ptr<const DiscToc> toc_;
  bool playing_ = false;
  std::int32_t nextRead_ = 0;
  std::int32_t readFrames_ = 0;
  int skip_ = 0;
  bool refilling_ = false;
  std::uint32_t takenPlay_ = 0;
  bool inDrive_ = false;  // the drive's thread is in a call to the drive
  std::atomic<std::uint32_t> play_{1};

  FrameRing ring_;
  std::vector<std::int16_t> readBuffer_;  // the drive's thread only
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
