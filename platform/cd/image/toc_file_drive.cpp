/*
 * Turns a cdrdao TOC file into a drive that plays what it describes. OpenTocFile parses the text,
 * checks the number of tracks and hands them to a TocLayout, whose constructor appends their sound
 * and silence to one DiscLayout and notes where index 1 of each falls. Each track begins where the
 * layout ended after the one before, so tracks have to be laid in disc order. The finished layout,
 * the track list and the titles are then moved into the drive.
 */
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/disc_layout.h"
#include "platform/cd/image/image_drive.h"
#include "platform/cd/image/image_file.h"
#include "platform/cd/image/laid_out_drive.h"
#include "platform/cd/image/toc_file.h"
#include "platform/file_fault.h"

namespace tornello {

namespace {

// The longest disc in sample frames: a CD frame is 1/75 s, so it holds 44,100 / 75 = 588 of them.
// Widened first so that the product is formed in 64 bits.
constexpr std::int64_t kMaxSampleFrames = std::int64_t{kMaxDiscFrames} * kSampleFramesPerFrame;

// A sound file whose samples are stored in the other byte order than its header says, as SWAP
// declares them.
class SwappedFile final : public AudioFile {
 public:
  explicit SwappedFile(std::unique_ptr<AudioFile> file) : file_(std::move(file)) {}
  std::int64_t SampleFrames() const override { return file_->SampleFrames(); }
  void Read(std::int64_t first, int count, std::int16_t* samples) override {
    file_->Read(first, count, samples);
    // Swapped in place in the caller's buffer. A sample frame is a left and a right sample, hence
    // twice the count.
    SwapSampleBytes(samples, 2 * std::int64_t{count});
  }

 private:
  std::unique_ptr<AudioFile> file_;
};

// For messages: a part of a frame is dropped, so 44,100 sample frames give 75 frames, one second.
std::string Msf(std::int64_t sampleFrames) { return MsfText(sampleFrames / kSampleFramesPerFrame); }

// Lays a TOC file's tracks out one after the other, each begun on a frame of its own.
class TocLayout {
 public:
  TocLayout(const std::filesystem::path& image, const TocFile& toc)
      : name_(image.string()), folder_(image.parent_path()) {
    // Numbers count from 1, the vector from 0. A fault in any track throws out of the constructor,
    // so no half-laid disc can be used.
    for (std::size_t t = 0; t < toc.tracks.size(); ++t)
      LayTrack(static_cast<int>(t) + 1, toc.tracks[t]);
  }

  DiscLayout& Layout() { return layout_; }
  std::vector<TocTrack>& Tracks() { return tracks_; }

 private:
  std::runtime_error Fault(const std::string& what) const { return FileFault(name_, what); }

  // Audio files are decoded as what they hold, whatever their names: sound files through
  // libsndfile, anything else as raw samples, most significant byte first unless SWAP says.
  std::shared_ptr<AudioFile> OpenAudio(const TocPiece& piece) {
    const std::filesystem::path path = folder_ / piece.file;
    // Swap and skip belong to the key because they change which samples a file yields. Start and
    // length do not, so pieces cut from one file share one open reader. A new key gives a null
    // pointer, filled in below.
    auto& file = files_[{path.string(), piece.swap, piece.skip}];
    if (file) return file;
    try {
      CheckImageFile(path, "an audio file");
      if (SoundSignature(ReadFileStart(path, 4))) {
        std::unique_ptr<AudioFile> sound = OpenSoundFile(path);
        if (piece.swap) sound = std::make_unique<SwappedFile>(std::move(sound));
        file = std::move(sound);
      } else {
        file = OpenRawAudioFile(path, piece.swap ? ByteOrder::Little : ByteOrder::Big, piece.skip);
      }
    } catch (const std::runtime_error& error) {
      throw Fault(error.what());
    }
    return file;
  }

  // Bytes from the piece's start to the file's end; only the size is asked, nothing is read. A
  // file of 235,200 bytes with start 2,352 gives 232,848. A start beyond the end gives 0 rather
  // than a fault here.
  std::int64_t DataBytes(const TocPiece& piece) const {
    const std::filesystem::path path = folder_ / piece.file;
    try {
      CheckImageFile(path, "a data file");
    } catch (const std::runtime_error& error) {
      throw Fault(error.what());
    }
    std::error_code error;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    if (error) throw FileFault(path.string(), error.message());
    return std::max<std::int64_t>(0, size - piece.skip - piece.start);
  }

  // Lays one piece of an audio track; its length in sample frames.
  std::int64_t LayAudio(const std::string& label, const TocPiece& piece) {
    if (piece.file.empty()) {
      // Silence beyond the limit is laid only one sample frame too long, but the full length is
      // returned, so LayTrack still sees the excess and refuses the disc.
      layout_.AddSilence(std::min(piece.length, kMaxSampleFrames + 1));
      return piece.length;
    }
    const std::shared_ptr<AudioFile> file = OpenAudio(piece);
    const std::int64_t frames = file->SampleFrames();
    // A start exactly at the end is refused too, so a piece without a stated length has at least
    // one sample frame.
    if (piece.start >= frames)
      throw Fault(label + ": FILE " + piece.file + " starts at " + Msf(piece.start) +
                  ", beyond the end of " + (folder_ / piece.file).string() + " (" + Msf(frames) +
                  ")");
    // A file cut short plays silence for what it lacks, as a damaged disc would.
    const std::int64_t length = piece.length < 0 ? frames - piece.start : piece.length;
    if (length <= kMaxSampleFrames) layout_.AddFileRun(file, piece.start, length);
    return length;
  }

  void LayTrack(int number, const TocFileTrack& track) {
    const std::string label = "track " + std::to_string(number);
    if (track.audio && track.subChannel)
      throw Fault(label + " holds sub-channel data among its samples");
    const std::int32_t begin = layout_.End();
    // Units laid so far in the track: sample frames for audio, bytes for data.
    const std::int64_t unit = track.audio ? kSampleFramesPerFrame : track.blockBytes;
    std::int64_t laid = 0;
    std::int64_t startLaid = 0;
    for (std::size_t p = 0; p < track.pieces.size(); ++p) {
      // Taken before the piece is laid, so it is the length of the pieces before index 1. With
      // startPieces 1 and a first piece of 88,200 sample frames, index 1 lies 150 frames in. A
      // marker after the last piece is caught below the loop.
      if (p == track.startPieces) startLaid = laid;
      const TocPiece& piece = track.pieces[p];
      if (track.audio) {
        laid += LayAudio(label, piece);
      } else {
        const std::int64_t held = piece.file.empty() ? piece.length : DataBytes(piece);
        // A stated length wins over what the file holds, but the file has been checked by then, so
        // a missing one is still reported.
        laid += piece.length < 0 ? held : piece.length;
      }
      // Tested after each piece, so an overlong track fails before its later files are opened. The
      // division drops a part frame; the test after CompleteFrame counts it.
      if (begin + laid / unit > kMaxDiscFrames) throw Fault("its tracks are longer than any disc");
    }
    if (track.startPieces >= track.pieces.size()) startLaid = laid;
    // Data sectors are never heard; a track ends on a whole frame.
    if (!track.audio) layout_.AddSilence((laid + unit - 1) / unit * kSampleFramesPerFrame);
    layout_.CompleteFrame();
    if (layout_.End() > kMaxDiscFrames) throw Fault("its tracks are longer than any disc");
    // A position given in pieces is rounded up to a whole frame: 600 sample frames give (600 +
    // 587) / 588 = 2 frames.
    const std::int64_t startFrames =
        track.startFrames >= 0 ? track.startFrames : (startLaid + unit - 1) / unit;
    // Index 1 must fall inside the track. A track without pieces ends where it begins and so fails
    // here as well.
    if (begin + startFrames >= layout_.End())
      throw Fault(label + (track.pieces.empty() ? " holds nothing" : " has no length"));
    tracks_.push_back({number, begin + static_cast<std::int32_t>(startFrames), track.audio});
  }

  std::string name_;
  std::filesystem::path folder_;
  std::map<std::tuple<std::string, bool, std::int64_t>, std::shared_ptr<AudioFile>> files_;
  DiscLayout layout_;
  std::vector<TocTrack> tracks_;
};

}  // namespace

std::unique_ptr<Drive> OpenTocFile(const std::filesystem::path& image) {
  const std::string name = image.string();
  const std::string text = ReadImageText(image, "a TOC file");
  TocFile toc;
  try {
    toc = ReadTocFile(text);
  } catch (const std::invalid_argument& fault) {
    throw FileFault(name, std::string("not a cdrdao TOC file (") + fault.what() + ")");
  }
  if (toc.tracks.empty()) throw FileFault(name, "not a cdrdao TOC file (it names no track)");
  if (toc.tracks.size() > static_cast<std::size_t>(kMaxTracks))
    throw FileFault(name, "the disc holds more than 99 tracks");
  TocLayout layout(image, toc);
  DiscTitles titles;
  titles.disc = toc.titles;
  for (std::size_t t = 0; t < toc.tracks.size(); ++t) {
    // Tracks without titles get no entry; the others are filed under their number, from 1.
    if (toc.tracks[t].titles != TitlePair{})
      titles.tracks[static_cast<int>(t) + 1] = toc.tracks[t].titles;
  }
  // The layout and the track list are moved out of the TocLayout, which must not be used after
  // this.
  return MakeLaidOutDrive(name, std::move(layout.Layout()), std::move(layout.Tracks()),
                          std::move(titles));
}

}  // namespace tornello
