// The audio files a cue sheet or TOC file names, read as 44,100 Hz stereo 16-bit sample frames:
// raw CD audio in either byte order, or a sound file (WAVE, FLAC, AIFF...) decoded by libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace tornello {

class AudioFile {
 public:
  virtual ~AudioFile() = default;
  // Sample frames (one left and one right sample) the file holds.
  virtual std::int64_t SampleFrames() const = 0;
  // Reads `count` sample frames from `first` on into `samples`; silence past the end of the
  // file or where it cannot be read.
  virtual void Read(std::int64_t first, int count, std::int16_t* samples) = 0;
};

enum class ByteOrder { Little, Big };

// Reverses the two bytes of each of `count` samples.
void SwapSampleBytes(std::int16_t* samples, std::int64_t count);

// Each throws std::runtime_error naming the file and the fault.
// Raw samples from byte `offset` of the file on, in sectors of `sectorBytes` (2352 and up) whose
// first 2352 bytes are sound and the rest is skipped (a karaoke disc's 96 bytes of graphics).
std::unique_ptr<AudioFile> OpenRawAudioFile(const std::filesystem::path& path, ByteOrder order,
                                            std::int64_t offset = 0, int sectorBytes = 2352);
// The file must hold 44,100 Hz stereo sound, in any sample format libsndfile decodes.
std::unique_ptr<AudioFile> OpenSoundFile(const std::filesystem::path& path);

}  // namespace tornello
