#include "platform/cd/transport/playback_engine.h"

#include <algorithm>
#include <chrono>

namespace tornello {

namespace {

// A drive that does not take a command in this time is not waited for any longer: the user
// interface must not hang on a stuck drive.
constexpr auto kTakeLimit = std::chrono::seconds(5);
// The drive's thread is waited for this long at the end: the program ends within a second
// whatever the drive is doing.
constexpr auto kQuitLimit = std::chrono::milliseconds(100);

}  // namespace

PlaybackEngine::PlaybackEngine(std::shared_ptr<ReadAhead> reader, std::unique_ptr<AudioSink> sink,
                               Clock& clock)
    : reader_(std::move(reader)), sink_(std::move(sink)), clock_(clock) {
  Apply(reader_->Report());
  onClock_ = !(sink_ && sink_->Open(*reader_));
  if (onClock_) sink_.reset();
  reader_->Start(!onClock_);
}

PlaybackEngine::~PlaybackEngine() {
  if (sink_) sink_->Close();
  reader_->Quit(kQuitLimit);
}

PlaybackEngine::Status PlaybackEngine::Query() {
  Refresh();
  Status status;
  switch (driveState_) {
    case DriveState::Open:
      status.mode = CdMode::Open;
      break;
    case DriveState::NotReady:
      status.mode = CdMode::NotReady;
      break;
    case DriveState::Ready:
      status.mode = playing_ ? CdMode::Playing : CdMode::Stopped;
      status.toc = toc_;
      status.position = PositionNow();
      break;
  }
  SyncSink();
  return status;
}

bool PlaybackEngine::Play(std::optional<std::int32_t> from) {
  Refresh();
  if (driveState_ != DriveState::Ready) return false;
  if (from && (*from < toc_->DiscStart() || *from > toc_->DiscEnd())) return false;
  if (!from && playing_) return true;
  std::int32_t start = toc_->Audible(from ? *from : stoppedAt_);
  // Going on after a stop skips what was heard of the frame it stopped in.
  int skip = !from && start == stoppedAt_ ? stoppedSample_ : 0;
  if (start >= toc_->DiscEnd()) {
    start = toc_->DiscStart();
    skip = 0;
  }
  BeginPlay(start, skip);
  SyncSink();
  return true;
}

bool PlaybackEngine::Seek(std::int32_t address, bool wait) {
  Refresh();
  if (driveState_ != DriveState::Ready) return false;
  if (address < toc_->DiscStart() || address > toc_->DiscEnd()) return false;
  EndPlay(toc_->Audible(address));
  if (wait) WaitTaken();
  SyncSink();
  return true;
}

bool PlaybackEngine::Stop(bool wait) {
  Refresh();
  if (driveState_ != DriveState::Ready) return false;
  if (playing_) {
    const std::uint32_t play = play_;
    const std::int32_t from = playFrom_;
    const std::int64_t skip = playSkip_;
    EndPlay(PositionNow());
    if (wait) WaitTaken();
    // Once the sink has stopped pulling and let go of what it had not played, what was heard
    // of the play is final: a play from here goes on with the next sample frame.
    const std::int64_t dropped = SyncSink();
    if (!onClock_) {
      const std::int64_t heard =
          std::max<std::int64_t>(0, skip + std::int64_t{reader_->HeardSamples(play)} - dropped);
      stoppedAt_ = toc_->Advance(from, static_cast<std::int32_t>(heard / kSampleFramesPerFrame));
      stoppedSample_ = static_cast<int>(heard % kSampleFramesPerFrame);
    }
    return true;
  }
  SyncSink();
  return true;
}

void PlaybackEngine::Refresh() {
  Apply(reader_->Report());
  if (playing_ && HeardFrames() >= playFrames_) EndPlay(toc_->DiscEnd(), false);
}

void PlaybackEngine::Apply(const DriveReport& report) {
  if (report.state != DriveState::Ready || !report.toc) {
    // Not ready may be a drive spinning down and up again; an opened tray is another disc.
    if (report.state == DriveState::Open) {
      held_.reset();
    } else if (toc_) {
      held_ = Held{toc_, PositionNow()};
    }
    if (toc_ || playing_) EndPlay(0);
    toc_.reset();
    stoppedAt_ = 0;
    driveState_ = report.state == DriveState::Ready ? DriveState::NotReady : report.state;
    return;
  }
  if (report.toc != toc_) {
    // Another disc stands stopped at its start; the same disc back where it stood.
    toc_ = report.toc;
    const bool same = held_ && *held_->toc == *toc_;
    EndPlay(same ? held_->position : toc_->DiscStart());
    held_.reset();
  }
  driveState_ = DriveState::Ready;
}

std::int32_t PlaybackEngine::HeardFrames() {
  if (onClock_) {
    const std::int64_t elapsed = std::max<std::int64_t>(0, clock_.NowMs() - playStartMs_);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(playFrames_, elapsed * kFramesPerSecond / 1000));
  }
  const std::int64_t samples = playSkip_ + std::int64_t{reader_->HeardSamples(play_)};
  // A play is over once its very last sample has been heard.
  const std::int32_t frames = samples >= std::int64_t{playFrames_} * kSampleFramesPerFrame
                                  ? playFrames_
                                  : static_cast<std::int32_t>(samples / kSampleFramesPerFrame);
  heardFrames_ = std::max(heardFrames_, frames);
  return heardFrames_;
}

std::int32_t PlaybackEngine::PositionNow() {
  return playing_ ? toc_->Advance(playFrom_, HeardFrames()) : stoppedAt_;
}

void PlaybackEngine::BeginPlay(std::int32_t from, int skip) {
  play_ = reader_->Begin(toc_, from, skip);
  playSkip_ = skip;
  playing_ = true;
  // A play that follows a cut at once goes on in the same stream.
  flushSink_ = false;
  playFrom_ = from;
  playFrames_ = toc_->AudioFramesFrom(from);
  playStartMs_ = clock_.NowMs();
  heardFrames_ = 0;
}

void PlaybackEngine::EndPlay(std::int32_t at, bool cut) {
  flushSink_ = flushSink_ || (playing_ && cut);
  play_ = reader_->End();
  playing_ = false;
  stoppedAt_ = at;
  stoppedSample_ = 0;
}

void PlaybackEngine::WaitTaken() { reader_->WaitTaken(play_, kTakeLimit); }

std::int64_t PlaybackEngine::SyncSink() {
  if (!sink_ || playing_ == sinkActive_) return 0;
  // Pausing a device waits for its thread, which may be rendering: nothing here holds a lock.
  sinkActive_ = playing_;
  sink_->SetActive(playing_);
  const std::int64_t dropped = !playing_ && flushSink_ ? sink_->Flush() : 0;
  flushSink_ = false;
  return dropped;
}

}  // namespace tornello
