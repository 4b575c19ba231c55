#include "platform/sound/mix_upsampler.h"

#include <algorithm>

namespace tornello {

MixUpsampler::MixUpsampler(int factor, Render render)
    : factor_(std::max(1, factor)), render_(std::move(render)) {
  for (int j = 1; j <= factor_; ++j) {
    steps_.push_back(static_cast<float>(j) / static_cast<float>(factor_));
  }
}

void MixUpsampler::Fill(float* samples, int sampleFrames) {
  const auto wanted = static_cast<std::size_t>(sampleFrames) * 2;
  std::size_t done = std::min(wanted, leftover_.size() - leftoverAt_);
  std::copy_n(leftover_.begin() + static_cast<std::ptrdiff_t>(leftoverAt_), done, samples);
  leftoverAt_ += done;
  if (done == wanted) return;
  const int frames = sampleFrames - static_cast<int>(done / 2);
  if (factor_ == 1) {
    render_(samples + done, frames);
    return;
  }
  const int mixFrames = (frames + factor_ - 1) / factor_;
  mix_.resize(static_cast<std::size_t>(mixFrames) * 2);
  render_(mix_.data(), mixFrames);
  // Every stream frame these mix frames make, then as many as were wanted handed out.
  raised_.resize(mix_.size() * static_cast<std::size_t>(factor_));
  float* to = raised_.data();
  for (std::size_t m = 0; m < mix_.size(); m += 2) {
    const float left = mix_[m];
    const float right = mix_[m + 1];
    for (const float t : steps_) {
      *to++ = previous_[0] + (left - previous_[0]) * t;
      *to++ = previous_[1] + (right - previous_[1]) * t;
    }
    previous_ = {left, right};
  }
  const std::size_t handed = wanted - done;
  std::copy_n(raised_.begin(), handed, samples + done);
  leftover_.assign(raised_.begin() + static_cast<std::ptrdiff_t>(handed), raised_.end());
  leftoverAt_ = 0;
}

}  // namespace tornello
