#include "platform/sound/mix_upsampler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace tornello {
namespace {

// count floats of stream frames on the line from one frame to the next, at steps.
void Raise(float* to, const float* from, const float* next, const float* steps, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Four at a time, exactly as below: the same products and sums, each rounded as the scalar one.
  const __m128 start = _mm_setr_ps(from[0], from[1], from[0], from[1]);
  const __m128 rise = _mm_sub_ps(_mm_setr_ps(next[0], next[1], next[0], next[1]), start);
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_ps(to + i, _mm_add_ps(start, _mm_mul_ps(rise, _mm_loadu_ps(steps + i))));
  }
#endif
  for (; i < count; ++i) {
    const int channel = i & 1;
    to[i] = from[channel] + (next[channel] - from[channel]) * steps[i];
  }
}

}  // namespace

MixUpsampler::MixUpsampler(int factor, Render render)
    : factor_(std::max(1, factor)), render_(std::move(render)), stepsDone_(factor_) {
  for (int j = 1; j <= factor_; ++j) {
    const float step = static_cast<float>(j) / static_cast<float>(factor_);
    steps_.insert(steps_.end(), {step, step});
  }
}

void MixUpsampler::Fill(float* samples, int sampleFrames) {
  if (factor_ == 1) {
    render_(samples, sampleFrames);
    return;
  }
  // What is left of the last mix frame's line first.
  const int owed = std::min(sampleFrames, factor_ - stepsDone_);
  Raise(samples, from_.data(), to_.data(), steps_.data() + 2 * stepsDone_, 2 * owed);
  stepsDone_ += owed;
  const int frames = sampleFrames - owed;
  if (frames == 0) return;
  const int mixFrames = (frames + factor_ - 1) / factor_;
  mix_.resize(static_cast<std::size_t>(mixFrames) * 2);
  render_(mix_.data(), mixFrames);
  float* to = samples + 2 * owed;
  const float* previous = to_.data();
  for (int m = 0; m < mixFrames; ++m) {
    const float* next = mix_.data() + 2 * m;
    stepsDone_ = std::min(factor_, frames - m * factor_);
    Raise(to, previous, next, steps_.data(), 2 * stepsDone_);
    to += 2 * stepsDone_;
    previous = next;
  }
  const float* last = mix_.data() + 2 * (mixFrames - 1);
  from_ = mixFrames > 1 ? std::array<float, 2>{last[-2], last[-1]} : to_;
  to_ = {last[0], last[1]};
}

}  // namespace tornello
