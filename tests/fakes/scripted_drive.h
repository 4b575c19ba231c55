// A drive whose reports the test changes while the engine runs (tray opened, not ready while
// it spins up, another disc), and that can stop answering altogether or throw. Every frame it reads
// holds a sample that names its disc and address, so a test hears which disc played.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/cd/drive.h"

namespace tornello::test {

class ScriptedDrive final : public Drive {
 public:
  explicit ScriptedDrive(const DriveReport& first) : reports_{first}, current_(first.toc) {}

  // What a frame of `toc`'s disc at `address` sounds like: every sample the same.
  static std::int16_t SampleOf(const DiscToc& toc, std::int32_t address) {
    return static_cast<std::int16_t>(1 + (toc.DiscEnd() * 7 + address) % 30000);
  }

  // The reports that the next polls give, one a poll; the last one stays.
  void Then(std::vector<DriveReport> reports) {
    std::lock_guard lock(mutex_);
    reports_.insert(reports_.end(), reports.begin(), reports.end());
  }
  // While hung, every call into the drive waits until Answer().
  void Hang() {
    std::lock_guard lock(mutex_);
    hung_ = true;
  }
  void Answer() {
    std::lock_guard lock(mutex_);
    hung_ = false;
    changed_.notify_all();
  }
  // The next poll, or the next read that starts at `address`, throws as a back end that
  // breaks would.
  void ThrowInPoll() {
    std::lock_guard lock(mutex_);
    throwInPoll_ = true;
  }
  void ThrowInReadAt(std::int32_t address) {
    std::lock_guard lock(mutex_);
    throwInReadAt_ = address;
  }
  // Whether the drive's thread is waiting in a call now.
  bool Stuck() {
    std::lock_guard lock(mutex_);
    return stuck_;
  }
  int Polls() {
    std::lock_guard lock(mutex_);
    return polls_;
  }

  int PollIntervalMs() const override { return 5; }

  DriveReport Poll() override {
    std::unique_lock lock(mutex_);
    WaitAnswered(lock);
    ++polls_;
    if (std::exchange(throwInPoll_, false)) throw std::runtime_error("the poll broke");
    if (reports_.size() > 1) reports_.pop_front();
    current_ = reports_.front().toc;
    return reports_.front();
  }

  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    std::unique_lock lock(mutex_);
    WaitAnswered(lock);
    if (throwInReadAt_ == address) {
      throwInReadAt_.reset();
      throw std::runtime_error("the read broke");
    }
    for (int i = 0; i < count; ++i) {
      const std::int16_t value = current_ ? SampleOf(*current_, address + i) : 0;
      std::fill_n(samples + std::size_t{kSamplesPerFrame} * i, kSamplesPerFrame, value);
    }
  }

 private:
  void WaitAnswered(std::unique_lock<std::mutex>& lock) {
    stuck_ = hung_;
    changed_.wait(lock, [&] { return !hung_; });
    stuck_ = false;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<DriveReport> reports_;
  std::shared_ptr<const DiscToc> current_;
  bool hung_ = false;
  bool stuck_ = false;
  bool throwInPoll_ = false;
  std::optional<std::int32_t> throwInReadAt_;
  int polls_ = 0;
};

}  // namespace tornello::test
