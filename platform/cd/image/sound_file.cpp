#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/image_file.h"
#include "platform/handles/samplerate_handles.h"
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

// Whether an MP3 says how long it is, in a Xing, Info or VBRI header in its first frame (after
// any ID3 tag). Without one libsndfile guesses from the first frame's bit rate, far off for a
// file whose rate varies.
bool Mp3SaysItsLength(const std::filesystem::path& path) {
  std::string start = ReadFileStart(path, 10);
  std::uint64_t frame = 0;
  if (start.size() == 10 && start.compare(0, 3, "ID3") == 0) {
    // Its size: four bytes of seven bits each, not counting the header and a footer.
    for (int i = 6; i < 10; ++i) frame = frame << 7 | (static_cast<unsigned char>(start[i]) & 0x7f);
    frame += 10 + ((static_cast<unsigned char>(start[5]) & 0x10) != 0 ? 10 : 0);
  }
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(frame));
  std::string header(200, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  for (const char* tag : {"Xing", "Info", "VBRI"}) {
    if (header.find(tag) != std::string_view::npos) return true;
  }
  return false;
}

// Sample frames of `file` read from where it stands to its end, or to kMostFramesCounted.
sf_count_t CountFrames(SNDFILE* file, std::vector<float>& buffer) {
  constexpr sf_count_t kBlock = 4 * kSampleFramesPerFrame;
  buffer.resize(2 * kBlock);
  sf_count_t frames = 0;
  sf_count_t got;
  while (frames < kMostFramesCounted && (got = sf_readf_float(file, buffer.data(), kBlock)) > 0)
    frames += got;
  return frames;
}

class SoundFile final : public AudioFile {
 public:
  SoundFile(const std::filesystem::path& path, SndFile file, const SF_INFO& info)
      : file_(std::move(file)) {
    // FLAC written as a stream may leave its length unsaid, and an MP3 without a header that
    // says it is only guessed at: then decoding tells it.
    const bool said =
        (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG || Mp3SaysItsLength(path);
    sampleFrames_ = said && info.frames > 0 && info.frames < kMostFramesCounted
                        ? info.frames
                        : CountFrames(file_.get(), buffer_);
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
  SndFile file_;
  std::int64_t sampleFrames_ = 0;
  std::vector<float> buffer_;
};

// An Opus file, always decoded at 48 kHz, resampled to 44.1 kHz by libsamplerate. Read in
// order, the sound runs on seamlessly; a read elsewhere starts the converter afresh at a place
// where both rates meet on a sample (every 147 output frames) some 50 ms before, which fills
// the converter's filter and the decoder's pre-roll with what precedes.
class ResampledFile final : public AudioFile {
 public:
  ResampledFile(const std::filesystem::path& path, SndFile file, const SF_INFO& info)
      : file_(std::move(file)), inRate_(info.samplerate) {
    const std::int64_t common = std::gcd<std::int64_t>(kOutRate, inRate_);
    outStep_ = kOutRate / common;
    inStep_ = inRate_ / common;
    int error = 0;
    state_.reset(src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error));
    if (!state_) throw std::runtime_error(path.string() + ": " + src_strerror(error));
    const sf_count_t frames = info.frames > 0 && info.frames < kMostFramesCounted
                                  ? info.frames
                                  : CountFrames(file_.get(), in_);
    sampleFrames_ = frames * kOutRate / inRate_;
  }

  std::int64_t SampleFrames() const override { return sampleFrames_; }

  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    std::fill(samples, samples + 2 * count, std::int16_t{0});
    if (first < 0 || first >= sampleFrames_ || count <= 0) return;
    const std::int64_t wanted = std::min<std::int64_t>(count, sampleFrames_ - first);
    if (first != next_) Restart(first);
    out_.resize(static_cast<std::size_t>(2 * wanted));
    Produce(wanted, out_.data());
    for (std::size_t i = 0; i < out_.size(); ++i) samples[i] = ToSample(out_[i]);
    next_ = first + wanted;
  }

 private:
  static constexpr std::int64_t kOutRate = 44100;
  static constexpr sf_count_t kBlock = 4096;
  static constexpr std::int64_t kWarmUpSteps = 16;

  void Restart(std::int64_t first) {
    const std::int64_t aligned =
        std::max<std::int64_t>(0, first / outStep_ - kWarmUpSteps) * outStep_;
    ended_ = sf_seek(file_.get(), aligned / outStep_ * inStep_, SEEK_SET) < 0;
    src_reset(state_.get());
    inFrames_ = 0;
    std::vector<float> skipped(static_cast<std::size_t>(2 * (first - aligned)));
    Produce(first - aligned, skipped.data());
  }

  // Writes `frames` output frames to `out`; silence past the end of the sound.
  void Produce(std::int64_t frames, float* out) {
    while (frames > 0) {
      if (inFrames_ == 0 && !ended_) {
        in_.resize(2 * kBlock);
        const sf_count_t got = sf_readf_float(file_.get(), in_.data(), kBlock);
        ended_ = got < kBlock;
        inFrames_ = std::max<sf_count_t>(got, 0);
        inAt_ = 0;
      }
      SRC_DATA data{};
      data.data_in = in_.data() + 2 * inAt_;
      data.input_frames = static_cast<long>(inFrames_);
      data.data_out = out;
      data.output_frames = static_cast<long>(frames);
      data.end_of_input = ended_ ? 1 : 0;
      data.src_ratio = static_cast<double>(kOutRate) / inRate_;
      if (src_process(state_.get(), &data) != 0) break;
      inAt_ += data.input_frames_used;
      inFrames_ -= data.input_frames_used;
      out += 2 * data.output_frames_gen;
      frames -= data.output_frames_gen;
      if (ended_ && data.output_frames_gen == 0 && data.input_frames_used == 0) break;
    }
    std::fill(out, out + 2 * std::max<std::int64_t>(frames, 0), 0.0f);
  }

  SndFile file_;
  int inRate_;
  std::int64_t outStep_ = 1;
  std::int64_t inStep_ = 1;
  Resampler state_;
  std::int64_t sampleFrames_ = 0;
  std::int64_t next_ = -1;  // the output frame that follows the last one read
  bool ended_ = false;      // the whole input is in the converter
  std::vector<float> in_;
  sf_count_t inAt_ = 0;      // first frame of in_ not yet used
  sf_count_t inFrames_ = 0;  // frames of in_ from inAt_ on
  std::vector<float> out_;
};

}  // namespace

std::unique_ptr<AudioFile> OpenSoundFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  CheckImageFile(path, "a sound file");
  RefuseUnreadSoundFormats(path);
  SF_INFO info{};
  SndFile file(sf_open(name.c_str(), SFM_READ, &info));
  if (!file) throw std::runtime_error(name + ": not a sound file (" + sf_strerror(nullptr) + ")");
  if (!info.seekable) throw std::runtime_error(name + ": cannot be read out of order");
  // Opus is decoded at 48 kHz whatever rate it was made from.
  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS && info.channels == 2)
    return std::make_unique<ResampledFile>(path, std::move(file), info);
  if (info.samplerate != 44100 || info.channels != 2)
    throw std::runtime_error(name + ": is " + Describe(info) +
                             "; a disc's audio is 44100 Hz, stereo");
  return std::make_unique<SoundFile>(path, std::move(file), info);
}

}  // namespace tornello
