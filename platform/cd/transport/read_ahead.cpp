#include "platform/cd/transport/read_ahead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace tornello {

namespace {

// Seconds ahead: paranoia can spend more than a second of processor time on the sectors beside
// an unreadable stretch, and a busy machine may lend it only part of a core.
constexpr int kRingFrames = 10 * kFramesPerSecond;
// Reading starts again once no more than this is left to hear.
constexpr int kLowWaterFrames = 8 * kFramesPerSecond;
// Frames go to the ring about as fast as a sink asks for them (2048 sample frames, 3.5 CD
// frames): a frame read is never held back behind the drive's work on the next ones.
constexpr int kChunkFrames = 4;

bool Reached(std::uint32_t taken, std::uint32_t wanted) {
  return static_cast<std::int32_t>(taken - wanted) >= 0;
}

}  // namespace

ReadAhead::ReadAhead(std::unique_ptr<Drive> drive)
    : drive_(std::move(drive)),
      ring_(kRingFrames),
      readBuffer_(static_cast<std::size_t>(kChunkFrames) * kSamplesPerFrame) {
  report_ = drive_->Poll();
}

ReadAhead::~ReadAhead() {
  if (thread_.joinable()) thread_.join();
}

void ReadAhead::Start(bool reads) {
  reads_ = reads;
  thread_ = std::thread([self = shared_from_this()] { self->Run(); });
}

void ReadAhead::Quit(std::chrono::milliseconds limit) {
  bool ended;
  {
    std::unique_lock lock(mutex_);
    quit_ = true;
    NewPlay();
    wake_.notify_all();
    taken_.notify_all();
    ended = taken_.wait_for(lock, limit, [&] { return ended_ || !thread_.joinable(); });
  }
  if (!thread_.joinable()) return;
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void ReadAhead::Fault(const char* what) {
  std::fprintf(stderr, "tornello: drive fault: %s\n", what);
  Apply({DriveState::Open, nullptr});
  faulted_ = true;
}

template <typename Call>
bool ReadAhead::InDrive(std::unique_lock<std::mutex>& lock, Call call) {
  inDrive_ = true;
  taken_.notify_all();
  lock.unlock();
  std::optional<std::string> fault;
  try {
    call();
  } catch (const std::exception& error) {
    fault = error.what();
  } catch (...) {
    fault = "unknown";
  }
  lock.lock();
  inDrive_ = false;
  if (fault) Fault(fault->c_str());
  return !fault;
}

DriveReport ReadAhead::PollDrive(std::unique_lock<std::mutex>& lock) {
  DriveReport report;
  if (!InDrive(lock, [&] { report = drive_->Poll(); })) return report_;
  return report;
}

bool ReadAhead::ReadDrive(std::unique_lock<std::mutex>& lock, std::int32_t at, int count) {
  return InDrive(lock, [&] { drive_->Read(at, count, readBuffer_.data()); });
}

DriveReport ReadAhead::Report() {
  std::lock_guard lock(mutex_);
  // A fault is seen as an open drive at least once, however soon the next poll comes.
  if (std::exchange(faulted_, false)) return {DriveState::Open, nullptr};
  return report_;
}

std::uint32_t ReadAhead::NewPlay() { return play_.fetch_add(1, std::memory_order_release) + 1; }

std::uint32_t ReadAhead::Begin(std::shared_ptr<const DiscToc> toc, std::int32_t from, int skip) {
  std::uint32_t play;
  {
    std::lock_guard lock(mutex_);
    play = NewPlay();
    playing_ = toc != nullptr && toc == report_.toc;
    toc_ = std::move(toc);
    nextRead_ = from;
    readFrames_ = 0;
    skip_ = std::clamp(skip, 0, kSampleFramesPerFrame - 1);
    refilling_ = playing_;
  }
  wake_.notify_all();
  return play;
}

std::uint32_t ReadAhead::End() {
  std::uint32_t play;
  {
    std::lock_guard lock(mutex_);
    play = NewPlay();
    playing_ = false;
    refilling_ = false;
  }
  wake_.notify_all();
  return play;
}

void ReadAhead::WaitTaken(std::uint32_t play, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A thread busy in the drive takes the play as soon as the drive answers, and nothing it
  // brings back for an earlier play ever sounds: the user interface does not wait for a slow
  // or stuck drive.
  taken_.wait_for(lock, limit, [&] { return quit_ || inDrive_ || Reached(takenPlay_, play); });
}

std::uint32_t ReadAhead::HeardSamples(std::uint32_t play) const {
  const std::uint64_t heard = heard_.load(std::memory_order_acquire);
  if (static_cast<std::uint32_t>(heard >> 32) != play) return 0;
  return static_cast<std::uint32_t>(heard);
}

void ReadAhead::Apply(const DriveReport& report) {
  report_ = report;
  // The disc being read has gone: nothing more of it sounds.
  if (playing_ && (report.state != DriveState::Ready || report.toc != toc_)) {
    NewPlay();
    playing_ = false;
    refilling_ = false;
  }
}

bool ReadAhead::ReadWanted() const {
  return reads_ && playing_ && nextRead_ < toc_->DiscEnd() && ring_.Filled() < ring_.Capacity() &&
         (refilling_ || ring_.Filled() <= kLowWaterFrames);
}

void ReadAhead::ReadChunk(std::unique_lock<std::mutex>& lock) {
  const std::uint32_t play = play_.load(std::memory_order_relaxed);
  const std::shared_ptr<const DiscToc> toc = toc_;
  const std::int32_t at = nextRead_;
  const int count =
      std::min({ring_.Capacity() - ring_.Filled(), kChunkFrames, toc->AudioRunEnd(at) - at});
  // Once started, reading goes on until the ring is full: the thread then sleeps through the
  // seconds above the low water mark instead of waking for every chunk the sink takes.
  refilling_ = true;
  if (!ReadDrive(lock, at, count)) return;
  if (play != play_.load(std::memory_order_relaxed) || quit_) return;
  for (int i = 0; i < count; ++i) {
    FrameRing::Slot& slot = ring_.Back();
    slot.play = play;
    slot.skip = readFrames_ == 0 && i == 0 ? skip_ : 0;
    std::memcpy(slot.samples, readBuffer_.data() + std::size_t{kSamplesPerFrame} * i,
                sizeof slot.samples);
    ring_.Push();
  }
  nextRead_ = toc->Advance(at, count);
  readFrames_ += count;
  if (ring_.Filled() >= ring_.Capacity() || nextRead_ >= toc->DiscEnd()) refilling_ = false;
  taken_.notify_all();
}

void ReadAhead::Run() {
  using Steady = std::chrono::steady_clock;
  const auto pollEvery = std::chrono::milliseconds(drive_->PollIntervalMs());
  auto nextPoll = Steady::now() + pollEvery;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (pollEvery.count() > 0 && Steady::now() >= nextPoll) {
      const DriveReport report = PollDrive(lock);
      if (quit_) break;
      Apply(report);
      nextPoll = Steady::now() + pollEvery;
    }
    takenPlay_ = play_.load(std::memory_order_relaxed);
    taken_.notify_all();
    if (ReadWanted()) {
      ReadChunk(lock);
      continue;
    }
    // Asleep until a play, the next poll, or the ring has drained to its low water mark
    // (the sink signals that too, but its signal may come while this thread is busy).
    std::optional<Steady::time_point> until;
    if (pollEvery.count() > 0) until = nextPoll;
    if (reads_ && playing_ && nextRead_ < toc_->DiscEnd()) {
      lowSignalled_.store(false);
      const int spare = std::max(0, ring_.Filled() - kLowWaterFrames);
      const auto refill =
          Steady::now() + std::chrono::milliseconds(10 + spare * 1000 / kFramesPerSecond);
      until = until ? std::min(*until, refill) : refill;
    }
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
  ended_ = true;
  taken_.notify_all();
}

void ReadAhead::DropStaleSlots() {
  const std::uint32_t play = play_.load(std::memory_order_acquire);
  while (ring_.Filled() > 0 && ring_.Front().play != play) {
    ring_.Pop();
    slotOffset_ = 0;
  }
}

int ReadAhead::Render(std::int16_t* samples, int sampleFrames) {
  const std::uint32_t play = play_.load(std::memory_order_acquire);
  if (play != renderPlay_) {
    renderPlay_ = play;
    renderSamples_ = 0;
  }
  int done = 0;
  while (done < sampleFrames && ring_.Filled() > 0) {
    const FrameRing::Slot& slot = ring_.Front();
    if (slot.play != play) {
      // A play begun since this call read the number: its frames wait for the next call.
      if (static_cast<std::int32_t>(slot.play - play) > 0) break;
      ring_.Pop();
      slotOffset_ = 0;
      continue;
    }
    if (slotOffset_ == 0) slotOffset_ = slot.skip;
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
  // A play that has rendered nothing yet leaves the last count alone: the final count of a play
  // just ended stays readable while the sink is being stopped.
  if (done > 0) {
    heard_.store((std::uint64_t{play} << 32) | renderSamples_, std::memory_order_release);
  }
  if (ring_.Filled() <= kLowWaterFrames && !lowSignalled_.exchange(true)) wake_.notify_one();
  return done;
}

bool ReadAhead::WaitReady(int sampleFrames, std::chrono::milliseconds limit) {
  DropStaleSlots();
  const int wanted = std::min(sampleFrames, (ring_.Capacity() - 1) * kSampleFramesPerFrame);
  std::unique_lock lock(mutex_);
  refilling_ = true;
  wake_.notify_all();
  const std::uint32_t play = play_.load(std::memory_order_relaxed);
  return taken_.wait_for(lock, limit, [&] {
    if (quit_ || !playing_ || play != play_.load(std::memory_order_relaxed)) return true;
    if (nextRead_ >= toc_->DiscEnd()) return true;
    const std::int64_t unheard = std::int64_t{readFrames_} * kSampleFramesPerFrame - skip_ -
                                 (renderPlay_ == play ? std::int64_t{renderSamples_} : 0);
    return unheard >= wanted;
  });
}

}  // namespace tornello
