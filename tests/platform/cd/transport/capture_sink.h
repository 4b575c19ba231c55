// An audio sink that stands in for the CD audio device: the test pulls the samples the
// device would be handed, at its own pace, and keeps every one of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cd/media_player.h"
#include "platform/cd/transport/audio_sink.h"

namespace tornello::test {

class CaptureSink final : public AudioSink {
 public:
  bool Open(AudioSource& source) override {
    source_ = &source;
    return true;
  }
  void Close() override { source_ = nullptr; }
  void SetActive(bool active) override { active_ = active; }
  std::int64_t Flush() override {
    ++flushes_;
    return dropOnFlush_;
  }

  bool Active() const { return active_; }
  int Flushes() const { return flushes_; }
  // Each flush tells that the last `sampleFrames` pulled were dropped, as a server's does.
  void DropOnFlush(std::int64_t sampleFrames) { dropOnFlush_ = sampleFrames; }
  // Hands the device `sampleFrames` sample frames, as its callback would, once the drive has
  // read them; returns the samples (left and right interleaved).
  std::vector<std::int16_t> Pull(int sampleFrames);

 private:
  AudioSource* source_ = nullptr;
  bool active_ = false;
  int flushes_ = 0;
  std::int64_t dropOnFlush_ = 0;
};

// A factory for TMediaPlayer that makes one capture sink and tells where it is.
AudioSinkFactory CaptureInto(CaptureSink*& sink);

}  // namespace tornello::test
