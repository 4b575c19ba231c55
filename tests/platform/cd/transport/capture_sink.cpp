/*
 * Pulls sound through the open source in the test's own thread, waiting for read-ahead before each
 * render.
 */
#include "tests/platform/cd/transport/capture_sink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tornello::test {

std::vector<std::int16_t> CaptureSink::Pull(int sampleFrames) {
  std::vector<std::int16_t> samples;
  if (source_ == nullptr) {
    ADD_FAILURE() << "the sink is not open";
    return samples;
  }
  // One device buffer at a time, as SDL would ask.
  constexpr int kBuffer = 2048;
  while (sampleFrames > 0) {
    // Pulling 5000 gives pieces of 2048, 2048 and 904.
    const int count = std::min(sampleFrames, kBuffer);
    EXPECT_TRUE(source_->WaitReady(count, std::chrono::seconds(20)))
        << "the drive did not read ahead";
    const std::size_t at = samples.size();
    samples.resize(at + 2 * static_cast<std::size_t>(count));
    source_->Render(samples.data() + at, count);
    sampleFrames -= count;
  }
  return samples;
}

// `sink` is set only when the factory runs, so the referenced pointer must outlive the factory; it
// does not own the sink.
AudioSinkFactory CaptureInto(CaptureSink*& sink) {
  return [&sink]() -> std::unique_ptr<AudioSink> {
    auto made = std::make_unique<CaptureSink>();
    sink = made.get();
    return made;
  };
}

}  // namespace tornello::test
