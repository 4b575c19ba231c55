// Disc images the CD tests write for themselves: one disc (tracks of known sound, gaps, data
// tracks) as a BIN with its cue sheet in either byte order, as WAVE and FLAC files named by
// one cue sheet, or as a cdrdao TOC file. Every sample is a function of its disc address, so
// any image of the same disc reads back the same samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tornello::test {

struct TestTrack {
  std::int32_t frames = 0;  // from index 1 to the next track's gap
  bool audio = true;
  std::int32_t gap = 0;      // frames of index 0 before index 1, held in the file
  std::int32_t silence = 0;  // frames of PREGAP silence before that, not in any file
};

struct TestDisc {
  std::vector<TestTrack> tracks;

  // Address of each track's index 1, and the lead-out, as a pressed disc would hold them.
  std::int32_t TrackStart(int number) const;
  std::int32_t LeadOut() const;
  // The sample the disc holds at (address, index 0..1175); 0 in gaps of silence.
  std::int16_t Sample(std::int32_t address, int index) const;
  // Samples of `count` frames from address on.
  std::vector<std::int16_t> Samples(std::int32_t address, int count) const;
};

// The sound every audio frame of every test disc holds: it differs from frame to frame and in
// both bytes of every sample, so an offset or a byte swap shows.
std::int16_t PatternSample(std::int32_t address, int index);

// A fresh folder below the build's temporary folder, removed with its owner.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

enum class BinOrder { Little, Big };

// Each returns the path of the cue sheet or TOC file it wrote into folder.
std::filesystem::path WriteBinCue(const TestDisc& disc, const std::filesystem::path& folder,
                                  BinOrder order = BinOrder::Little);
// Audio tracks alternate between WAVE (odd numbers) and FLAC files, one file a track;
// data tracks go to BIN files.
std::filesystem::path WriteSoundFileCue(const TestDisc& disc, const std::filesystem::path& folder);
std::filesystem::path WriteCdrdaoToc(const TestDisc& disc, const std::filesystem::path& folder);

// Writes bytes to a file, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// An MSF time as cue sheets and TOC files write it.
std::string CueTime(std::int32_t frames);

}  // namespace tornello::test
