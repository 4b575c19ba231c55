/*
 * Reads a sound file through libsndfile as if it were disc audio, from any sample frame. The
 * constructor throws a runtime_error unless the file is 44,100 Hz, stereo and seekable, so reads
 * need no conversion. Read itself reports no failure: whatever the file cannot supply is silence.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/cd/audio_file.h"
#include "platform/handles/cue_handles.h"

namespace tornello {

namespace {

std::string Describe(const SF_INFO& info) {
  std::string text = std::to_string(info.samplerate) + " Hz, ";
  text += info.channels == 1   ? std::string("mono")
          : info.channels == 2 ? std::string("stereo")
                               : std::to_string(info.channels) + " channels";
  return text;
}

class SoundFile final : public AudioFile {
 public:
  explicit SoundFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    // Passing an error code keeps these checks from throwing; a path whose status cannot be
    // determined counts as missing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
      throw std::runtime_error(name + ": is a folder, not a sound file");
    if (!std::filesystem::exists(path, error))
      throw std::runtime_error(name + ": No such file or directory");
    SF_INFO info{};
    file_.reset(sf_open(name.c_str(), SFM_READ, &info));
    // With no handle to ask, sf_strerror(nullptr) gives the reason the open failed.
    if (!file_)
      throw std::runtime_error(name + ": not a sound file (" + sf_strerror(nullptr) + ")");
    if (info.samplerate != 44100 || info.channels != 2)
      throw std::runtime_error(name + ": is " + Describe(info) +
                               "; a disc's audio is 44100 Hz, stereo");
    if (!info.seekable) throw std::runtime_error(name + ": cannot be read out of order");
    // Floating-point files may go beyond full scale: clip rather than wrap round into noise.
    sf_command(file_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sampleFrames_ = info.frames;
  }

  std::int64_t SampleFrames() const override { return sampleFrames_; }

  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    // Silence goes in first, so the early returns below and a short read leave no stale samples.
    std::fill(samples, samples + 2 * count, std::int16_t{0});
    if (first < 0 || first >= sampleFrames_ || count <= 0) return;
    // Seek and read share the handle's one position, so calls on the same object must not overlap.
    if (sf_seek(file_.get(), first, SEEK_SET) != first) return;
    // With 1,000 sample frames in the file, 588 wanted from 588 on become 412, and the last 176
    // stay silent.
    const sf_count_t wanted = std::min<sf_count_t>(count, sampleFrames_ - first);
    const sf_count_t got = sf_readf_short(file_.get(), samples, wanted);
    // A damaged file stops early: the rest stays silent.
    if (got < 0) std::fill(samples, samples + 2 * count, std::int16_t{0});
  }

 private:
  SndFile file_;
  std::int64_t sampleFrames_ = 0;
};

}  // namespace

std::unique_ptr<AudioFile> OpenSoundFile(const std::filesystem::path& path) {
  return std::make_unique<SoundFile>(path);
}

}  // namespace tornello
