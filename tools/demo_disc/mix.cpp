/*
 * Turns the notes summed into a StereoMix into finished 16-bit samples. Notes go into the left,
 * right and send buffers first; ApplyReverb then feeds the send through two HallSide filters and
 * adds the result to left and right, so it has to run after the last note and before Finish.
 * Finish works on copies: it filters and fades them, measures loudness and peak, picks one scale
 * for the whole piece, and has LimiterGain hold down whatever that scale pushes over the limit.
 */
#include "tools/demo_disc/mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/demo_disc/dsp.h"

namespace tornello::demo {
namespace {

// Feedback comb with a low-pass in its loop, so the tail darkens as it decays.
class DampedComb {
 public:
  DampedComb(std::size_t delay, float feedback, float damping)
      : line_(delay, 0.0f), feedback_(feedback), damping_(damping) {}
  // The sample read here went in line_.size() calls ago. What goes back is smoothed by store_ and
  // multiplied by feedback_, which must stay below 1 or the tail would grow instead of dying away.
  float Next(float in) {
    const float out = line_[pos_];
    store_ = out * (1.0f - damping_) + store_ * damping_;
    line_[pos_] = in + store_ * feedback_;
    if (++pos_ == line_.size()) pos_ = 0;
    return out;
  }

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
  float feedback_, damping_, store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(std::size_t delay) : line_(delay, 0.0f) {}
  // Smears each echo into a series. With a silent line, a single 1 comes out as -1 at once, then
  // as 1, 0.5 and 0.25 after one, two and three delays.
  float Next(float in) {
    const float delayed = line_[pos_];
    line_[pos_] = in + delayed * 0.5f;
    if (++pos_ == line_.size()) pos_ = 0;
    return delayed - in;
  }

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
};

// One side of the hall: the two sides differ in their delays, which gives the width.
class HallSide {
 public:
  // A decay of 0..1 maps to a loop gain of 0.70 to 0.98, which keeps the combs stable; 0.55 gives
  // 0.854. The comb delays, about 25 to 37 ms, differ so that their echoes do not pile up on the
  // same frames.
  HallSide(std::size_t spread, float decay) {
    static constexpr std::array<std::size_t, 8> kCombs = {1123, 1201, 1283, 1361,
                                                          1433, 1499, 1567, 1627};
    static constexpr std::array<std::size_t, 4> kAllpasses = {563, 443, 347, 229};
    const float feedback = 0.70f + 0.28f * decay;
    for (std::size_t d : kCombs) combs_.emplace_back(d + spread, feedback, 0.3f);
    for (std::size_t d : kAllpasses) allpasses_.emplace_back(d + spread);
  }
  // The combs run side by side on the same input and their sum passes through the allpasses in
  // turn. Each call advances every delay line by one frame, so it must be called once per frame,
  // silent ones included.
  float Next(float in) {
    float sum = 0.0f;
    for (auto& comb : combs_) sum += comb.Next(in);
    for (auto& allpass : allpasses_) sum = allpass.Next(sum);
    return sum;
  }

 private:
  std::vector<DampedComb> combs_;
  std::vector<Allpass> allpasses_;
};

float RaisedCosine(double x) {
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)));
}

// Gain per frame that keeps both channels, times scale, at or below limit: it ramps down over a
// short look-ahead before each peak and recovers smoothly after it.
std::vector<float> LimiterGain(const std::vector<float>& left, const std::vector<float>& right,
                               double scale, double limit) {
  constexpr double kLookAhead = 0.0015 * kSampleRate;
  const double recovery = 1.0 - std::exp(-1.0 / (0.08 * kSampleRate));
  const std::size_t n = left.size();
  std::vector<float> gain(n);
  double next = 1.0;
  // Walking backwards lets a peak lower the gain of the frames before it, by at most 1/66 per
  // frame. A level of 1.78 against a limit of 0.89 needs a gain of 0.5, so the ramp starts about
  // 33 frames ahead.
  for (std::size_t i = n; i-- > 0;) {
    const double level = scale * std::max(std::fabs(left[i]), std::fabs(right[i]));
    const double needed = level > limit ? limit / level : 1.0;
    next = std::min(needed, next + 1.0 / kLookAhead);
    gain[i] = static_cast<float>(std::min(next, 1.0));
  }
  double current = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    // The gain climbs back with an 80 ms time constant. Taking the minimum with the first pass
    // means recovery can only lower a gain, so the limit still holds.
    current = std::min<double>(gain[i], current + (1.0 - current) * recovery);
    gain[i] = static_cast<float>(current);
  }
  return gain;
}

}  // namespace

StereoMix::StereoMix(double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * kSampleRate);
  left_.assign(frames, 0.0f);
  right_.assign(frames, 0.0f);
  send_.assign(frames, 0.0f);
}

void StereoMix::ApplyReverb(float decay, float wet) {
  constexpr std::size_t kPreDelay = 882;  // 20 ms keeps the dry attack clear of the hall
  HallSide leftHall(0, decay), rightHall(29, decay);
  for (std::size_t i = 0; i < Frames(); ++i) {
    // The hall hears frame 0 of the send at frame 882. The factor 0.05 makes room for eight
    // resonating combs being summed.
    const float in = i >= kPreDelay ? send_[i - kPreDelay] * 0.05f : 0.0f;
    left_[i] += wet * leftHall.Next(in);
    right_[i] += wet * rightHall.Next(in);
  }
}

std::vector<std::int16_t> StereoMix::Finish(double fadeInSeconds, double fadeOutSeconds,
                                            double targetRms, double peakLimit) const {
  const std::size_t n = Frames();
  std::vector<float> left(n), right(n);
  // One-pole high-pass at 10 Hz: no offset, nothing audible lost.
  const float r = static_cast<float>(1.0 - kTwoPi * 10.0 / kSampleRate);
  float lastInL = 0, lastOutL = 0, lastInR = 0, lastOutR = 0;
  const double fadeIn = fadeInSeconds * kSampleRate, fadeOut = fadeOutSeconds * kSampleRate;
  double sumSquares = 0.0, peak = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    lastOutL = left_[i] - lastInL + r * lastOutL;
    lastInL = left_[i];
    lastOutR = right_[i] - lastInR + r * lastOutR;
    lastInR = right_[i];
    // Both fades apply where they overlap, and the last frame gets a gain of exactly 0. Loudness
    // and peak are measured after the fades, so quiet ends count towards them.
    const float gain = RaisedCosine(i / fadeIn) * RaisedCosine((n - 1 - i) / fadeOut);
    left[i] = lastOutL * gain;
    right[i] = lastOutR * gain;
    sumSquares += double(left[i]) * left[i] + double(right[i]) * right[i];
    peak = std::max({peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
  }
  const double rms = std::sqrt(sumSquares / (2.0 * std::max<std::size_t>(n, 1)));
  // Up to 6 dB of limiting lets sharp attacks keep a piece as loud as the others.
  const double scale = peak > 0.0 ? std::min(targetRms / rms, 2.0 * peakLimit / peak) : 0.0;
  // With an rms of 0.05, a peak of 0.5, a target of 0.13 and a limit of 0.89, scale is min(2.6,
  // 3.56) = 2.6. The peak then reaches 1.3 and the limiter turns it down to about 0.68 of that.
  const std::vector<float> gain = LimiterGain(left, right, scale, peakLimit);
  std::vector<std::int16_t> samples(2 * n);
  auto quantise = [](double x) {
    return static_cast<std::int16_t>(std::clamp(std::round(x * 32767.0), -32767.0, 32767.0));
  };
  for (std::size_t i = 0; i < n; ++i) {
    samples[2 * i] = quantise(left[i] * scale * gain[i]);
    samples[2 * i + 1] = quantise(right[i] * scale * gain[i]);
  }
  return samples;
}

// The position maps to an angle from 0 to a quarter turn, so the squares of the two gains add up
// to 1; the centre gives about 0.707 on each side.
PanGains Pan(double position) {
  const double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

}  // namespace tornello::demo
