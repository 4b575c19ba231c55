// A track's stereo mix in floating point, its reverb, and the finishing steps that turn it into
// CD samples: 44,100 Hz, 16-bit, stereo, left first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tornello::demo {

// Floating-point stereo at 44,100 Hz with full scale at 1.0, plus a mono send to the reverb.
class StereoMix {
 public:
  explicit StereoMix(double seconds);
  std::size_t Frames() const { return left_.size(); }
  // Adds a sample at a frame index; samples past the end are dropped.
  void Add(std::size_t frame, float left, float right, float reverbSend) {
    if (frame >= left_.size()) return;
    left_[frame] += left;
    right_[frame] += right;
    send_[frame] += reverbSend;
  }
  // Runs the send through a hall reverb of the given decay (0..1) and mixes it in at wet level.
  void ApplyReverb(float decay, float wet);
  // Removes DC, fades in over fadeInSeconds and out over the last fadeOutSeconds seconds, scales to
  // a loudness of targetRms (full scale 1.0), limits peaks to peakLimit, and quantises.
  std::vector<std::int16_t> Finish(double fadeInSeconds, double fadeOutSeconds, double targetRms,
                                   double peakLimit) const;

 private:
  std::vector<float> left_, right_, send_;
};

// Equal-power gains for a pan position in [-1 (left), 1 (right)].
struct PanGains {
  float left, right;
};
PanGains Pan(double position);

}  // namespace tornello::demo
