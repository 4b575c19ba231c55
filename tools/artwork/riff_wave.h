// Writes 16-bit PCM samples as a RIFF WAVE file with a 16-byte "fmt " chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tornello::artwork {

struct PcmSound {
  int channels = 1;
  int samplesPerSecond = 22050;
  // Interleaved, left channel first.
  std::vector<std::int16_t> samples;
};

// Throws std::runtime_error naming the file when it cannot be written.
void WriteWave(const std::string& path, const PcmSound& sound);

}  // namespace tornello::artwork
