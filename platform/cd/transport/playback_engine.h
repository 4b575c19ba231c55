// The drive's transport: play, seek and stop on one drive, with positions that are the frame
// being heard. Everything here runs on the user-interface thread and never waits on the drive
// beyond a bounded hand-over; the drive's own thread and the audio sink live in ReadAhead.
// Without an audio device the position advances with the clock instead.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/cd/drive.h"
#include "platform/cd/transport/audio_sink.h"
#include "platform/cd/transport/read_ahead.h"
#include "platform/cd_audio.h"
#include "platform/clock.h"

namespace tornello {

class PlaybackEngine final {
 public:
  // reader: a drive polled once, its thread not yet started (started here). A null sink, or
  // one without a device, plays on the clock.
  PlaybackEngine(std::shared_ptr<ReadAhead> reader, std::unique_ptr<AudioSink> sink, Clock& clock);
  ~PlaybackEngine();
  PlaybackEngine(const PlaybackEngine&) = delete;
  PlaybackEngine& operator=(const PlaybackEngine&) = delete;

  struct Status {
    CdMode mode = CdMode::NotReady;
    std::shared_ptr<const DiscToc> toc;  // set while a disc is ready
    std::int32_t position = 0;           // address; 0 without a disc
  };
  // Takes in what the drive last reported.
  Status Query();

  // Each returns false, changing nothing, without a disc or for an address outside it.
  // Plays to the end of the disc from `from`, or from where the disc stands: after a stop, from
  // the sample frame after the last one heard; from the end of the disc it starts again at the
  // start. Never waits.
  bool Play(std::optional<std::int32_t> from);
  // Stops (if playing) at address; silent from the return on. `wait`: returns once the
  // drive's thread has taken it, at once while that thread waits on the drive.
  bool Seek(std::int32_t address, bool wait);
  bool Stop(bool wait);

  // Whether sound goes to a device, or the clock alone moves the position.
  bool PlaysOnClock() const { return onClock_; }

 private:
  // Takes in the drive's last report and ends a play that has been heard to its end.
  void Refresh();
  void Apply(const DriveReport& report);
  std::int32_t HeardFrames();
  std::int32_t PositionNow();
  void BeginPlay(std::int32_t from, int skip = 0);
  // cut: the play stops before its last sample was heard.
  void EndPlay(std::int32_t at, bool cut = true);
  void WaitTaken();
  // Returns the sample frames the sink dropped, never to be heard.
  std::int64_t SyncSink();

  std::shared_ptr<ReadAhead> reader_;
  std::unique_ptr<AudioSink> sink_;
  Clock& clock_;
  bool onClock_ = true;
  bool sinkActive_ = false;
  // A play was cut short since the sink was last told: what it holds is dropped.
  bool flushSink_ = false;

  // Where a disc stood when its drive stopped being ready: the same disc back takes it up.
  struct Held {
    std::shared_ptr<const DiscToc> toc;
    std::int32_t position = 0;
  };
  std::optional<Held> held_;

  DriveState driveState_ = DriveState::NotReady;
  std::shared_ptr<const DiscToc> toc_;
  bool playing_ = false;
  std::int32_t stoppedAt_ = 0;
  // Sample frames of the frame at stoppedAt_ heard before the stop (0 to 587).
  int stoppedSample_ = 0;
  std::int32_t playFrom_ = 0;
  int playSkip_ = 0;             // sample frames of playFrom_ not played again
  std::int32_t playFrames_ = 0;  // audio frames from playFrom_ to the end of the disc
  std::int64_t playStartMs_ = 0;
  std::uint32_t play_ = 0;        // the reader's number for the last play or stop
  std::int32_t heardFrames_ = 0;  // of this play: what has sounded never goes back
};

}  // namespace tornello
