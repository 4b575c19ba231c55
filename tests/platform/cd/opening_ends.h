// The ends a disc opening reports from its own thread, counted for a test that waits for them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tornello::test {

class OpeningEnds {
 public:
  // The callback to hand to BeginChange.
  std::function<void()> Callback() {
    return [this] {
      const std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  int Count() {
    const std::lock_guard lock(mutex_);
    return count_;
  }
  // Whether `count` ends have been reported within 20 s.
  bool WaitFor(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

}  // namespace tornello::test
