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
  // Where each stream frame lies between two mix frames: 1 / factor, 2 / factor, ... 1.
  std::vector<float> steps_;
  std::vector<float> mix_;
  std::vector<float> raised_;
  std::array<float, 2> previous_{};
  // Stream frames made from the last mix frame but not yet handed out.
  std::vector<float> leftover_;
  std::size_t leftoverAt_ = 0;
};

}  // namespace tornello
