// A sound's samples brought once, at load, to a mix's rate and channels: floats, full scale at
// 1.0, shared by every voice that plays them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/wave_file.h"

namespace tornello {

struct MixSamples {
  int channels = 2;
  // Interleaved, left channel first.
  std::vector<float> samples;

  std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// The wave at `rate` (8,000 to 192,000 a second) in `channels` (1 or 2): at its own rate its
// samples as they are, else resampled with libsamplerate's best converter. One channel goes out
// at its own level on both; two into one as their mean. Throws std::runtime_error for a wave of
// other than 1 or 2 channels, or one the converter refuses.
std::shared_ptr<const MixSamples> PrepareSamples(const WaveData& wave, int rate, int channels);

}  // namespace tornello
