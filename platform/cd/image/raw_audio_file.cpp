#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/image_file.h"
#include "platform/file_fault.h"

namespace tornello {

namespace {

class RawAudioFile final : public AudioFile {
 public:
  RawAudioFile(const std::filesystem::path& path, ByteOrder order, std::int64_t offset,
               int sectorBytes)
      : swap_((order == ByteOrder::Big) != (std::endian::native == std::endian::big)),
        offset_(offset),
        sectorBytes_(sectorBytes) {
    CheckImageFile(path, "an audio file");
    RefuseUnreadSoundFormats(path);
    file_.open(path, std::ios::binary);
    if (!file_) throw FileFault(path.string(), std::strerror(errno));
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) throw FileFault(path.string(), error.message());
    const std::int64_t size = static_cast<std::int64_t>(bytes) - offset;
    if (size > 0) {
      // The sound of a last sector cut short of its extra bytes is all there.
      const std::int64_t sectors = size / sectorBytes_;
      const std::int64_t rest = std::min<std::int64_t>(size % sectorBytes_, kBytesPerFrame);
      sampleFrames_ = sectors * kSampleFramesPerFrame + rest / 4;
    }
  }

  std::int64_t SampleFrames() const override { return sampleFrames_; }

  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    std::fill(samples, samples + 2 * count, std::int16_t{0});
    if (first < 0 || first >= sampleFrames_ || count <= 0) return;
    const std::int64_t available = std::min<std::int64_t>(count, sampleFrames_ - first);
    // Sound runs on unbroken where sectors hold nothing else; else sector by sector.
    const bool unbroken = sectorBytes_ == kBytesPerFrame;
    for (std::int64_t done = 0; done < available;) {
      const std::int64_t at = first + done;
      const std::int64_t inSector = at % kSampleFramesPerFrame;
      const std::int64_t frames =
          unbroken ? available : std::min(available - done, kSampleFramesPerFrame - inSector);
      if (!ReadAt(offset_ + at / kSampleFramesPerFrame * sectorBytes_ + inSector * 4, frames,
                  samples + 2 * done))
        break;
      done += frames;
    }
    if (swap_) SwapSampleBytes(samples, 2 * available);
  }

 private:
  // Whether all `frames` came; a short read leaves silence, never half a sample.
  bool ReadAt(std::int64_t byte, std::int64_t frames, std::int16_t* samples) {
    file_.clear();
    file_.seekg(byte);
    file_.read(reinterpret_cast<char*>(samples), frames * 4);
    const std::streamsize got = file_ ? frames * 4 : file_.gcount();
    std::memset(reinterpret_cast<char*>(samples) + got / 4 * 4, 0,
                static_cast<std::size_t>(frames * 4 - got / 4 * 4));
    return got == frames * 4;
  }

  std::ifstream file_;
  bool swap_;
  std::int64_t offset_;
  int sectorBytes_;
  std::int64_t sampleFrames_ = 0;
};

}  // namespace

void SwapSampleBytes(std::int16_t* samples, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    samples[i] = static_cast<std::int16_t>((value >> 8) | (value << 8));
  }
}

std::unique_ptr<AudioFile> OpenRawAudioFile(const std::filesystem::path& path, ByteOrder order,
                                            std::int64_t offset, int sectorBytes) {
  return std::make_unique<RawAudioFile>(path, order, offset, sectorBytes);
}

}  // namespace tornello
