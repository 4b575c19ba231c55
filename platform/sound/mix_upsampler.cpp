#include "platform/sound/mix_upsampler.h"

#include <algorithm>

namespace tornello {

MixUpsampler::MixUpsampler(int factor, Render render)
    : factor_(std::max(1, factor)), render_(std::move(render)) {}

void MixUpsampler::Fill(float* samples, int sampleFrames) {
  int done = 0;
  while (done < sampleFrames && leftoverAt_ < leftover_.size()) {
    samples[2 * done] = leftover_[leftoverAt_];
    samples[2 * done + 1] = leftover_[leftoverAt_ + 1];
    leftoverAt_ += 2;
    ++done;
  }
  if (done == sampleFrames) return;
  if (factor_ == 1) {
    render_(samples + 2 * done, sampleFrames - done);
    return;
  }
  const int mixFrames = (sampleFrames - done + factor_ - 1) / factor_;
  mix_.resize(static_cast<std::size_t>(mixFrames) * 2);
  render_(mix_.data(), mixFrames);
  leftover_.clear();
  leftoverAt_ = 0;
  for (int m = 0; m < mixFrames; ++m) {
    const float left = mix_[2 * static_cast<std::size_t>(m)];
    const float right = mix_[2 * static_cast<std::size_t>(m) + 1];
    for (int j = 1; j <= factor_; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(factor_);
      const float l = previous_[0] + (left - previous_[0]) * t;
      const float r = previous_[1] + (right - previous_[1]) * t;
      if (done < sampleFrames) {
        samples[2 * done] = l;
        samples[2 * done + 1] = r;
        ++done;
      } else {
        leftover_.insert(leftover_.end(), {l, r});
      }
    }
    previous_ = {left, right};
  }
}

}  // namespace tornello
