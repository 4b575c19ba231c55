/*
 * Reads headerless 16-bit stereo samples from a file, starting at a byte offset and in a given
 * byte order. The constructor checks and opens the file and fixes its length; Read then seeks for
 * each request, fills what the file cannot give with silence and swaps bytes where the machine's
 * order differs.
 */
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/image_file.h"
#include "platform/file_fault.h"

namespace tornello {

namespace {

class RawAudioFile final : public AudioFile {
 public:
  RawAudioFile(const std::filesystem::path& path, ByteOrder order, std::int64_t offset)
      : swap_((order == ByteOrder::Big) != (std::endian::native == std::endian::big)),
        offset_(offset) {
    CheckImageFile(path, "an audio file");
    file_.open(path, std::ios::binary);
    if (!file_) throw FileFault(path.string(), std::strerror(errno));
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) throw FileFault(path.string(), error.message());
    const auto size = static_cast<std::int64_t>(bytes);
    // Four bytes make a sample frame and a leftover is dropped: 1046 bytes from offset 44 on give
    // 250.
    sampleFrames_ = size > offset ? (size - offset) / 4 : 0;
  }

  std::int64_t SampleFrames() const override { return sampleFrames_; }

  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    std::fill(samples, samples + 2 * count, std::int16_t{0});
    if (first < 0 || first >= sampleFrames_ || count <= 0) return;
    const std::int64_t available = std::min<std::int64_t>(count, sampleFrames_ - first);
    // An earlier read that hit the end leaves the stream failed, and it would then refuse to seek
    // or read.
    file_.clear();
    file_.seekg(offset_ + first * 4);
    file_.read(reinterpret_cast<char*>(samples), available * 4);
    const std::streamsize got = file_ ? available * 4 : file_.gcount();
    // A short read leaves silence, never half a sample.
    std::memset(reinterpret_cast<char*>(samples) + got / 4 * 4, 0,
                static_cast<std::size_t>(available * 4 - got / 4 * 4));
    // Comes last, on the bytes as read; the zeros of a short read stay zeros.
    if (swap_) SwapSampleBytes(samples, 2 * available);
  }

 private:
  std::ifstream file_;
  bool swap_;
  std::int64_t offset_;
  std::int64_t sampleFrames_ = 0;
};

}  // namespace

void SwapSampleBytes(std::int16_t* samples, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    // Unsigned, so that the shift right brings in no copies of the sign bit: 0x1234 becomes
    // 0x3412.
    const auto value = static_cast<std::uint16_t>(samples[i]);
    samples[i] = static_cast<std::int16_t>((value >> 8) | (value << 8));
  }
}

std::unique_ptr<AudioFile> OpenRawAudioFile(const std::filesystem::path& path, ByteOrder order,
                                            std::int64_t offset) {
  return std::make_unique<RawAudioFile>(path, order, offset);
}

}  // namespace tornello
