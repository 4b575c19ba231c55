/*
 * Plays a disc's audio through a sink, or moves the position by the clock alone when no sink
 * opens. Commands change the play state under mutex_, the engine's thread polls the drive and
 * reads samples into ring_, and Render empties the ring without taking the lock. BeginPlay and
 * EndPlay each raise play_, the number every slot is marked with, so sound read for an earlier
 * play is dropped. Render reports what it handed over through heard_, from which the position is
 * worked out.
 */
#include "platform/cd/playback_engine.h"

#include <algorithm>
#include <cstring>

namespace tornello {

namespace {

// Three seconds, 225 frames; the low water mark below is then 112.
constexpr int kRingFrames = 3 * kFramesPerSecond;
// Reading starts again once no more than this is left to hear.
constexpr int kLowWaterFrames = kRingFrames / 2;
// The most read at one go, so that between chunks the thread gets back to new commands and polls.
constexpr int kChunkFrames = kFramesPerSecond;
// A drive that does not take a command in this time is not waited for any longer: the user
// interface must not hang on a stuck drive.
constexpr auto kTakeLimit = std::chrono::seconds(5);

bool Reached(std::uint32_t taken, std::uint32_t wanted) {
  // The signed difference keeps the order when the counter wraps: taken 1 and wanted 4,294,967,295
  // differ by 2, so the play counts as reached.
  return static_cast<std::int32_t>(taken - wanted) >= 0;
}

}  // namespace

PlaybackEngine::PlaybackEngine(std::unique_ptr<Drive> drive, std::unique_ptr<AudioSink> sink,
                               Clock& clock)
    : drive_(std::move(drive)),
      sink_(std::move(sink)),
      clock_(clock),
      ring_(kRingFrames),
      readBuffer_(static_cast<std::size_t>(kChunkFrames) * kSamplesPerFrame) {
  // Needs no lock, as neither the sink nor the thread runs yet. The first query therefore already
  // knows the disc.
  Apply(drive_->Poll());
  onClock_ = !(sink_ && sink_->Open(*this));
  if (onClock_) sink_.reset();
  thread_ = std::thread(&PlaybackEngine::Run, this);
}

PlaybackEngine::~PlaybackEngine() {
  // The sink goes first because it calls back into this object.
  if (sink_) sink_->Close();
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread between testing its condition and falling asleep cannot
    // miss it.
    quit_ = true;
  }
  wake_.notify_all();
  taken_.notify_all();
  thread_.join();
}

PlaybackEngine::Status PlaybackEngine::Query() {
  Status status;
  {
    std::lock_guard lock(mutex_);
    Settle();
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
  }
  // Called after the lock is released, since SyncSink takes the same mutex, which is not
  // recursive.
  SyncSink();
  return status;
}

bool PlaybackEngine::Play(std::optional<std::int32_t> from) {
  {
    std::lock_guard lock(mutex_);
    Settle();
    if (driveState_ != DriveState::Ready) return false;
    if (from && (*from < toc_->DiscStart() || *from > toc_->DiscEnd())) return false;
    if (!from && playing_) return true;
    std::int32_t start = toc_->Audible(from ? *from : stoppedAt_);
    // A finished play leaves the position at the disc's end, so playing again starts from the
    // beginning.
    if (start >= toc_->DiscEnd()) start = toc_->DiscStart();
    BeginPlay(start);
  }
  wake_.notify_all();
  SyncSink();
  return true;
}

bool PlaybackEngine::Seek(std::int32_t address, bool wait) {
  {
    std::unique_lock lock(mutex_);
    Settle();
    if (driveState_ != DriveState::Ready) return false;
    if (address < toc_->DiscStart() || address > toc_->DiscEnd()) return false;
    EndPlay(toc_->Audible(address));
    wake_.notify_all();
    if (wait) WaitTaken(lock);
  }
  SyncSink();
  return true;
}

bool PlaybackEngine::Stop(bool wait) {
  {
    std::unique_lock lock(mutex_);
    Settle();
    if (driveState_ != DriveState::Ready) return false;
    if (playing_) {
      EndPlay(PositionNow());
      wake_.notify_all();
      if (wait) WaitTaken(lock);
    }
  }
  SyncSink();
  return true;
}

// Nothing else notices that a play has run out, so queries and commands call this first, with the
// lock held.
void PlaybackEngine::Settle() {
  if (playing_ && HeardFrames() >= playFrames_) EndPlay(toc_->DiscEnd());
}

std::int32_t PlaybackEngine::HeardFrames() const {
  if (onClock_) {
    // On the clock, 2,500 ms make 2,500 * 75 / 1000 = 187 frames, held to the length of the play.
    const std::int64_t elapsed = std::max<std::int64_t>(0, clock_.NowMs() - playStartMs_);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(playFrames_, elapsed * kFramesPerSecond / 1000));
  }
  // The play number is in the upper half and the sample frames in the lower, in one atomic, so the
  // two always match. A count from an earlier play means nothing of this one has been heard.
  const std::uint64_t heard = heard_.load(std::memory_order_acquire);
  if (static_cast<std::uint32_t>(heard >> 32) != play_.load(std::memory_order_relaxed)) return 0;
  const auto samples = static_cast<std::uint32_t>(heard);
  // A play is over once its very last sample has been heard.
  if (samples >= static_cast<std::uint32_t>(playFrames_) * kSampleFramesPerFrame)
    return playFrames_;
  return static_cast<std::int32_t>(samples / kSampleFramesPerFrame);
}

std::int32_t PlaybackEngine::PositionNow() const {
  return playing_ ? toc_->Advance(playFrom_, HeardFrames()) : stoppedAt_;
}

void PlaybackEngine::BeginPlay(std::int32_t from) {
  // Makes everything still in the ring stale at once, without touching the ring itself.
  play_.fetch_add(1, std::memory_order_release);
  playing_ = true;
  playFrom_ = from;
  playFrames_ = toc_->AudioFramesFrom(from);
  playStartMs_ = clock_.NowMs();
  nextRead_ = from;
  readFrames_ = 0;
  refilling_ = true;
}

void PlaybackEngine::EndPlay(std::int32_t at) {
  play_.fetch_add(1, std::memory_order_release);
  playing_ = false;
  stoppedAt_ = at;
  refilling_ = false;
}

// Waits until the thread has come round its loop with this play number, and so is done with any
// read for an earlier one. The lock is released meanwhile; running out of time is not reported.
void PlaybackEngine::WaitTaken(std::unique_lock<std::mutex>& lock) {
  const std::uint32_t wanted = play_.load(std::memory_order_relaxed);
  taken_.wait_for(lock, kTakeLimit, [&] { return quit_ || Reached(takenPlay_, wanted); });
}

void PlaybackEngine::SyncSink() {
  if (!sink_) return;
  bool active;
  {
    std::lock_guard lock(mutex_);
    active = playing_;
  }
  // Outside the lock: pausing a device waits for its thread, which may be rendering.
  if (active != sinkActive_) {
    sinkActive_ = active;
    sink_->SetActive(active);
  }
}

void PlaybackEngine::Apply(const DriveReport& report) {
  if (report.state != DriveState::Ready || !report.toc) {
    // Only when something was there: EndPlay raises the play number, which should not happen at
    // every poll of an empty drive.
    if (toc_ || playing_) EndPlay(0);
    toc_.reset();
    stoppedAt_ = 0;
    driveState_ = report.state == DriveState::Ready ? DriveState::NotReady : report.state;
    return;
  }
  // Compared by pointer, so a drive must report the same object while its disc stays in; a new one
  // stops the play.
  if (report.toc != toc_) {
    // Another disc: it stands stopped at its start.
    toc_ = report.toc;
    EndPlay(toc_->DiscStart());
  }
  driveState_ = DriveState::Ready;
}

// Once started, reading goes on until the ring is full or the disc ends, then rests until 112
// frames or fewer are left. The drive thus works in long stretches rather than frame by frame.
bool PlaybackEngine::ReadWanted() const {
  return !onClock_ && playing_ && nextRead_ < toc_->DiscEnd() &&
         ring_.Filled() < ring_.Capacity() && (refilling_ || ring_.Filled() <= kLowWaterFrames);
}

void PlaybackEngine::ReadChunk(std::unique_lock<std::mutex>& lock) {
  const std::uint32_t play = play_.load(std::memory_order_relaxed);
  const std::int32_t at = nextRead_;
  // Stops at the end of the audio run, so one read never crosses into a data track. Only this
  // thread fills the ring, so the space counted here can only grow while the lock is off.
  const int count =
      std::min({ring_.Capacity() - ring_.Filled(), kChunkFrames, toc_->AudioRunEnd(at) - at});
  lock.unlock();
  drive_->Read(at, count, readBuffer_.data());
  lock.lock();
  // A command or another disc came during the read. The chunk is dropped, and nextRead_, which now
  // belongs to the newer play, must not be overwritten.
  if (play != play_.load(std::memory_order_relaxed) || quit_) return;
  for (int i = 0; i < count; ++i) {
    FrameRing::Slot& slot = ring_.Back();
    slot.play = play;
    std::memcpy(slot.samples, readBuffer_.data() + std::size_t{kSamplesPerFrame} * i,
                sizeof slot.samples);
    ring_.Push();
  }
  nextRead_ = toc_->Advance(at, count);
  readFrames_ += count;
  if (ring_.Filled() >= ring_.Capacity() || nextRead_ >= toc_->DiscEnd()) refilling_ = false;
  taken_.notify_all();
}

void PlaybackEngine::Run() {
  using Steady = std::chrono::steady_clock;
  const auto pollEvery = std::chrono::milliseconds(drive_->PollIntervalMs());
  auto nextPoll = Steady::now() + pollEvery;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (pollEvery.count() > 0 && Steady::now() >= nextPoll) {
      // Released because a poll may be slow, and commands must not wait for it.
      lock.unlock();
      const DriveReport report = drive_->Poll();
      lock.lock();
      Apply(report);
      nextPoll = Steady::now() + pollEvery;
    }
    // At this point no read for an earlier play is under way, which is what WaitTaken waits to
    // learn.
    takenPlay_ = play_.load(std::memory_order_relaxed);
    taken_.notify_all();
    if (ReadWanted()) {
      ReadChunk(lock);
      continue;
    }
    // Asleep until a command, the next poll, or the ring has drained to its low water mark
    // (the sink signals that too, but its signal may come while this thread is busy).
    std::optional<Steady::time_point> until;
    if (pollEvery.count() > 0) until = nextPoll;
    if (!onClock_ && playing_ && nextRead_ < toc_->DiscEnd()) {
      lowSignalled_.store(false);
      // A full ring has 225 - 112 = 113 frames to spare, so the thread sleeps at most 10 + 1,506
      // ms.
      const int spare = std::max(0, ring_.Filled() - kLowWaterFrames);
      const auto refill =
          Steady::now() + std::chrono::milliseconds(10 + spare * 1000 / kFramesPerSecond);
      until = until ? std::min(*until, refill) : refill;
    }
    // Any new play number ends the sleep, even with nothing to read, so that takenPlay_ is brought
    // up to date for a waiting command.
    const std::uint32_t seen = play_.load(std::memory_order_relaxed);
    const auto woken = [&] {
      return quit_ || seen != play_.load(std::memory_order_relaxed) || ReadWanted();
    };
    if (until) {
      wake_.wait_until(lock, *until, woken);
    } else {
      wake_.wait(lock, woken);
    }
  }
}

// Pops the ring and resets slotOffset_ as Render does, without a lock, so the two must not run at
// the same time.
void PlaybackEngine::DropStaleSlots() {
  const std::uint32_t play = play_.load(std::memory_order_acquire);
  while (ring_.Filled() > 0 && ring_.Front().play != play) {
    ring_.Pop();
    slotOffset_ = 0;
  }
}

// Takes no lock and does not wait for data. What the ring lacks is filled with silence that is not
// counted as heard, so the position stands still meanwhile.
void PlaybackEngine::Render(std::int16_t* samples, int sampleFrames) {
  const std::uint32_t play = play_.load(std::memory_order_acquire);
  if (play != renderPlay_) {
    renderPlay_ = play;
    renderSamples_ = 0;
  }
  int done = 0;
  while (done < sampleFrames && ring_.Filled() > 0) {
    const FrameRing::Slot& slot = ring_.Front();
    if (slot.play != play) {
      ring_.Pop();
      slotOffset_ = 0;
      continue;
    }
    // A slot may be used up over several calls: 1,000 sample frames take 588 from one slot and 412
    // from the next, where slotOffset_ then stays.
    const int take = std::min(sampleFrames - done, kSampleFramesPerFrame - slotOffset_);
    std::memcpy(samples + 2 * done, slot.samples + 2 * slotOffset_,
                sizeof(std::int16_t) * 2 * static_cast<std::size_t>(take));
    done += take;
    slotOffset_ += take;
    renderSamples_ += static_cast<std::uint32_t>(take);
    if (slotOffset_ == kSampleFramesPerFrame) {
      ring_.Pop();
      slotOffset_ = 0;
    }
  }
  std::memset(samples + 2 * done, 0,
              sizeof(std::int16_t) * 2 * static_cast<std::size_t>(sampleFrames - done));
  heard_.store((std::uint64_t{play} << 32) | renderSamples_, std::memory_order_release);
  // The exchange lets one call signal; later ones stay quiet until the thread clears the flag
  // before it sleeps.
  if (ring_.Filled() <= kLowWaterFrames && !lowSignalled_.exchange(true)) wake_.notify_one();
}

bool PlaybackEngine::WaitReady(int sampleFrames, std::chrono::milliseconds limit) {
  DropStaleSlots();
  // A slot partly heard still takes up its place, so no more than the other 224 can be counted on.
  // Asking for more could wait out the whole limit.
  const int wanted = std::min(sampleFrames, (ring_.Capacity() - 1) * kSampleFramesPerFrame);
  std::unique_lock lock(mutex_);
  refilling_ = true;
  wake_.notify_all();
  const std::uint32_t play = play_.load(std::memory_order_relaxed);
  return taken_.wait_for(lock, limit, [&] {
    // A play that has stopped, changed or been read to its end will bring nothing more, so it
    // counts as ready. False means that the time ran out.
    if (quit_ || !playing_ || play != play_.load(std::memory_order_relaxed)) return true;
    if (nextRead_ >= toc_->DiscEnd()) return true;
    // Samples rendered for an earlier play are not taken off, as readFrames_ counts this play
    // alone.
    const std::int64_t unheard = std::int64_t{readFrames_} * kSampleFramesPerFrame -
                                 (renderPlay_ == play ? std::int64_t{renderSamples_} : 0);
    return unheard >= wanted;
  });
}

}  // namespace tornello
