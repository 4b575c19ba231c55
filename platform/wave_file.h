// Decodes RIFF WAVE files into plain waves: the PCM format and its 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tornello {

struct WaveData {
  int channels = 1;
  int samplesPerSecond = 22050;
  int bitsPerSample = 16;
  // Interleaved, left channel first.
  std::vector<std::int16_t> samples;

  std::size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Takes the "fmt " and "data" chunks and skips any other; throws std::runtime_error naming the
// fault for anything else.
WaveData DecodeWave(std::span<const std::byte> file);

}  // namespace tornello
