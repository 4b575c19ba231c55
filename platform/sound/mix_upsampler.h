// The effects' mix made at a whole fraction of the audio stream's rate, raised to the stream's
// rate by straight lines between neighbouring frames.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace tornello {

class MixUpsampler {
 public:
  // Fills sampleFrames interleaved stereo frames at the mix's own rate.
  using Render = std::function<void(float* samples, int sampleFrames)>;

  // factor: stream frames for each frame of the mix, 1 or more.
  MixUpsampler(int factor, Render render);

  // Fills sampleFrames interleaved stereo frames at the stream's rate.
  void Fill(float* samples, int sampleFrames);

 private:
  int factor_;
  Render render_;
  // Where each stream frame lies between two mix frames, once for each channel: 1 / factor,
  // 1 / factor, 2 / factor, 2 / factor, ... 1, 1.
  std::vector<float> steps_;
  std::vector<float> mix_;
  // The line the last stream frames were taken from: its start, the mix frame before the last
  // one, and its end, the last mix frame.
  std::array<float, 2> from_{};
  std::array<float, 2> to_{};
  // The steps of that line already handed out; factor_ once it is done with.
  int stepsDone_ = 0;
};

}  // namespace tornello
