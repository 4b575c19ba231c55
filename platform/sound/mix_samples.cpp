/*
 * Turns a wave's 16-bit samples into floats that voices can share. The steps run in a fixed order:
 * to floats, to the wanted rate, then to the wanted channels. The converter therefore works on the
 * wave's own channels, and a mono sound is resampled once, before it is doubled.
 */
#include "platform/sound/mix_samples.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/handles/samplerate_handles.h"

namespace tornello {
namespace {

std::vector<float> Floats(const std::vector<std::int16_t>& samples) {
  std::vector<float> out(samples.size());
  // -32768 becomes exactly -1.0 and 32767 falls just short of 1.0.
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] * (1.0f / 32768.0f);
  return out;
}

// Done once a sound, at load, so the best converter costs nothing while mixing.
std::vector<float> Resampled(const std::vector<float>& in, int channels, int from, int to) {
  int error = 0;
  Resampler state(src_new(SRC_SINC_BEST_QUALITY, channels, &error));
  if (!state) throw std::runtime_error(std::string("sound device: ") + src_strerror(error));
  const double ratio = static_cast<double>(to) / from;
  const long inFrames = static_cast<long>(in.size()) / channels;
  // Rounded up so that a last part of a frame has room: 1,001 frames from 44,100 to 22,050 come to
  // 500.5, so 501.
  const auto outFrames = static_cast<long>(std::ceil(static_cast<double>(inFrames) * ratio));
  std::vector<float> out(static_cast<std::size_t>(outFrames) * channels);
  long used = 0;
  long made = 0;
  // One call may take and make fewer frames than offered, so both positions move on by what it
  // reports. The whole sound is there from the start, hence end_of_input on each call, which lets
  // the converter give out its tail.
  while (made < outFrames) {
    SRC_DATA data{};
    data.data_in = in.data() + used * channels;
    data.input_frames = inFrames - used;
    data.data_out = out.data() + made * channels;
    data.output_frames = outFrames - made;
    data.end_of_input = 1;
    data.src_ratio = ratio;
    if (const int failed = src_process(state.get(), &data); failed != 0) {
      throw std::runtime_error(std::string("sound device: ") + src_strerror(failed));
    }
    // Nothing more will come; without this the loop might never end.
    if (data.output_frames_gen == 0) break;
    used += data.input_frames_used;
    made += data.output_frames_gen;
  }
  // Cuts off the frames that were never filled.
  out.resize(static_cast<std::size_t>(made) * channels);
  return out;
}

}  // namespace

std::shared_ptr<const MixSamples> PrepareSamples(const WaveData& wave, int rate, int channels) {
  if (wave.channels != 1 && wave.channels != 2) {
    throw std::runtime_error("sound device: " + std::to_string(wave.channels) +
                             " channels cannot be played");
  }
  std::vector<float> own = Floats(wave.samples);
  if (wave.samplesPerSecond != rate) {
    own = Resampled(own, wave.channels, wave.samplesPerSecond, rate);
  }
  auto prepared = std::make_shared<MixSamples>();
  prepared->channels = channels;
  if (wave.channels == channels) {
    prepared->samples = std::move(own);
  } else if (channels == 2) {
    prepared->samples.reserve(own.size() * 2);
    for (float sample : own) prepared->samples.insert(prepared->samples.end(), {sample, sample});
  } else {
    prepared->samples.reserve(own.size() / 2);
    // A last sample without a partner is left out.
    for (std::size_t i = 0; i + 1 < own.size(); i += 2) {
      prepared->samples.push_back((own[i] + own[i + 1]) * 0.5f);
    }
  }
  return prepared;
}

}  // namespace tornello
