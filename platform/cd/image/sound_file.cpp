#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/image_file.h"
#include "platform/handles/sndfile_handles.h"

namespace tornello {

namespace {

// A frame past the longest disc: a file that does not say how long it is is counted no further,
// and one that long is refused as longer than any disc.
constexpr sf_count_t kMostFramesCounted = sf_count_t{kMaxDiscFrames + 1} * kSampleFramesPerFrame;

std::string Describe(const SF_INFO& info) {
  std::string text = std::to_string(info.samplerate) + " Hz, ";
  text += info.channels == 1   ? std::string("mono")
          : info.channels == 2 ? std::string("stereo")
                               : std::to_string(info.channels) + " channels";
  return text;
}

// libsndfile hands every format out as floats in [-1, 1]: 16-bit samples come back exactly, and
// floating-point files at their true level (its own conversion to 16 bits would scale them to
// their loudest sample).
std::int16_t ToSample(float value) {
  const float scaled = value * 32768.0f;
  if (!(scaled > -32768.0f)) return scaled < 0 ? -32768 : 0;  // also NaN, as silence
  if (scaled >= 32767.0f) return 32767;
  return static_cast<std::int16_t>(std::lrint(scaled));
}

class SoundFile final : public AudioFile {
 public:
  explicit SoundFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    CheckImageFile(path, "a sound file");
    SF_INFO info{};
    file_.reset(sf_open(name.c_str(), SFM_READ, &info));
    if (!file_)
      throw std::runtime_error(name + ": not a sound file (" + sf_strerror(nullptr) + ")");
    if (info.samplerate != 44100 || info.channels != 2)
      throw std::runtime_error(name + ": is " + Describe(info) +
                               "; a disc's audio is 44100 Hz, stereo");
    if (!info.seekable) throw std::runtime_error(name + ": cannot be read out of order");
    // FLAC written as a stream may leave its length unsaid: then decoding tells it.
    sampleFrames_ = info.frames > 0 && info.frames < kMostFramesCounted ? info.frames : Count();
  }

  std::int64_t SampleFrames() const override { return sampleFrames_; }

  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    std::fill(samples, samples + 2 * count, std::int16_t{0});
    if (first < 0 || first >= sampleFrames_ || count <= 0) return;
    if (sf_seek(file_.get(), first, SEEK_SET) != first) return;
    const sf_count_t wanted = std::min<sf_count_t>(count, sampleFrames_ - first);
    buffer_.resize(static_cast<std::size_t>(2 * wanted));
    const sf_count_t got = sf_readf_float(file_.get(), buffer_.data(), wanted);
    // A damaged file stops early: the rest stays silent.
    for (sf_count_t i = 0; i < 2 * std::max<sf_count_t>(got, 0); ++i)
      samples[i] = ToSample(buffer_[static_cast<std::size_t>(i)]);
  }

 private:
  std::int64_t Count() {
    constexpr sf_count_t kBlock = 4 * kSampleFramesPerFrame;
    buffer_.resize(2 * kBlock);
    sf_count_t frames = 0;
    sf_count_t got;
    while (frames < kMostFramesCounted &&
           (got = sf_readf_float(file_.get(), buffer_.data(), kBlock)) > 0)
      frames += got;
    return frames;
  }

  SndFile file_;
  std::int64_t sampleFrames_ = 0;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<AudioFile> OpenSoundFile(const std::filesystem::path& path) {
  return std::make_unique<SoundFile>(path);
}

}  // namespace tornello
