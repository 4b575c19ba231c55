// The read-ahead buffer between the drive's thread (which fills it) and the audio device's
// thread (which drains it): whole CD frames, each tagged with the play it belongs to, so that
// a new play makes everything read for the last one stale at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/cd/disc/disc_toc.h"

namespace tornello {

class FrameRing {
 public:
  struct Slot {
    std::uint32_t play = 0;
    // Sample frames at the slot's start heard before a pause: not rendered again.
    int skip = 0;
    std::int16_t samples[kSamplesPerFrame] = {};
  };

  explicit FrameRing(int capacity) : slots_(static_cast<std::size_t>(capacity)) {}

  int Capacity() const { return static_cast<int>(slots_.size()); }
  int Filled() const {
    return static_cast<int>(written_.load(std::memory_order_acquire) -
                            read_.load(std::memory_order_acquire));
  }

  // Producer side: the slot to fill next (only while Filled() < Capacity()), then Push().
  Slot& Back() { return slots_[written_.load(std::memory_order_relaxed) % slots_.size()]; }
  void Push() { written_.fetch_add(1, std::memory_order_release); }

  // Consumer side: the oldest slot (only while Filled() > 0), then Pop().
  const Slot& Front() const {
    return slots_[read_.load(std::memory_order_relaxed) % slots_.size()];
  }
  void Pop() { read_.fetch_add(1, std::memory_order_release); }

 private:
  std::vector<Slot> slots_;
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> read_{0};
};

}  // namespace tornello
