// Fixtures for the sound tests: WAVE files built chunk by chunk, generated waves, the sound
// device rendered by hand at the program's primary format, and measurements of what it renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/sound/dx_sound.h"
#include "platform/wave_file.h"

namespace tornello::test {

using Bytes = std::vector<std::byte>;

Bytes Chunk(std::string_view tag, const Bytes& body);
Bytes FormatChunk(int formatTag, int channels, int samplesPerSecond, int bitsPerSample);
Bytes Samples16(const std::vector<std::int16_t>& samples);
Bytes RiffFile(std::string_view formType, std::initializer_list<Bytes> chunks);

// A sine of the given frequency and peak, the same on every channel.
WaveData Tone(int channels, int samplesPerSecond, double hz, int peak, int frames);
// Stereo at 22,050 per second whose left sample tells its frame: -20000 + 4 * frame; the
// right channel is the left one negated.
WaveData Ramp(int frames);
int RampFrame(std::int16_t left);
// One channel at 22,050 per second: a decaying 1.5 kHz burst, loud at its first sample.
WaveData Burst(int frames);

// Interleaved stereo output.
struct Stereo {
  std::vector<std::int16_t> samples;
  std::size_t Frames() const { return samples.size() / 2; }
  std::int16_t Left(std::size_t frame) const { return samples[2 * frame]; }
  std::int16_t Right(std::size_t frame) const { return samples[2 * frame + 1]; }
  std::vector<std::int16_t> Channel(int channel, std::size_t from, std::size_t to) const;
};

// The sound device rendered by hand, whose form hook asks for the program's primary format: PCM,
// 2 channels, 22,050 per second, 16 bits.
class HandSound {
 public:
  HandSound();
  TDXSound& Device() { return sound_; }
  // Throws std::runtime_error when the device could not be set up.
  void Initialize();
  // Mixes the next frames in periods of 128, as a real device would.
  Stereo Render(std::size_t frames);

 private:
  TDXSound sound_;
};

inline constexpr int kOutputRate = 22050;
// The frames a render mixes, as a real device's period.
inline constexpr std::size_t kPeriod = 128;

double Rms(const std::vector<std::int16_t>& samples);
int Peak(const std::vector<std::int16_t>& samples);
double Decibels(double ratio);
// Frequency by counting rising zero crossings.
double ToneHz(const std::vector<std::int16_t>& samples, int samplesPerSecond);

}  // namespace tornello::test
