#include "platform/sound/mix_upsampler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace tornello {
namespace {

// count floats of stream frames on the line from one mix frame to the next, at steps.
void Raise(float* to, const float* from, const float* next, const float* steps, int count) {
  for (int i = 0; i < count; ++i) {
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
  const int factor = factor_;
  const float* steps = steps_.data();
  const float* mix = mix_.data();
  int m = 0;
#if defined(__SSE2__)
  // Two mix frames whose stream frames are all wanted at a time, exactly as Raise: the same
  // differences, products and sums. An even factor only, so that the steps come in fours.
  if (factor % 2 == 0) {
    const auto line = [&](__m128 start, __m128 rise) {
      for (int k = 0; k < 2 * factor; k += 4, to += 4) {
        _mm_storeu_ps(to, _mm_add_ps(start, _mm_mul_ps(rise, _mm_loadu_ps(steps + k))));
      }
    };
    // The frame before the two in its upper half.
    __m128 before = _mm_setr_ps(0.0f, 0.0f, to_[0], to_[1]);
    for (const int whole = frames / factor; m + 2 <= whole; m += 2) {
      const __m128 next = _mm_loadu_ps(mix + 2 * m);
      const __m128 starts = _mm_shuffle_ps(before, next, _MM_SHUFFLE(1, 0, 3, 2));
      const __m128 rises = _mm_sub_ps(next, starts);
      line(_mm_movelh_ps(starts, starts), _mm_movelh_ps(rises, rises));
      line(_mm_movehl_ps(starts, starts), _mm_movehl_ps(rises, rises));
      before = next;
    }
  }
#endif
  const float* previous = m == 0 ? to_.data() : mix + 2 * (m - 1);
  for (; m < mixFrames; ++m) {
    const float* next = mix + 2 * m;
    stepsDone_ = std::min(factor, frames - m * factor);
    Raise(to, previous, next, steps, 2 * stepsDone_);
    to += 2 * stepsDone_;
    previous = next;
  }
  const float* last = mix + 2 * (mixFrames - 1);
  from_ = mixFrames > 1 ? std::array<float, 2>{last[-2], last[-1]} : to_;
  to_ = {last[0], last[1]};
}

}  // namespace tornello
