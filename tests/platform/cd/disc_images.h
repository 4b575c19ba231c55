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
  // Whether address lies in PREGAP silence or outside the tracks.
  bool Silent(std::int32_t address) const;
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

// The ways a test writes a stretch of a disc's sound into one file. Every format holds the
// samples exactly but the 8-bit one, which keeps their upper bytes.
enum class AudioFormat {
  RawLittle,
  RawBig,
  Wave16,
  Wave8,
  Wave24,
  Wave32,
  WaveFloat,
  WaveDouble,
  Aiff16,
  Flac16,
  Flac24,
  FlacUnsized,  // a FLAC whose header leaves its length unsaid (0), as a stream encoder may
};
// The file name ending and the cue sheet's FILE type for a format.
std::string Extension(AudioFormat format);
std::string CueType(AudioFormat format);
void WriteAudio(const std::filesystem::path& path, AudioFormat format,
                const std::vector<std::int16_t>& samples);

// Where a cue sheet with one file a track puts each gap (INDEX 00): at the start of the track's
// own file, or at the end of the file before (track 1's gap then has a file of its own).
enum class GapPlace { OwnFile, PreviousFile };
// One audio file for the whole disc, named disc.<ext>; data tracks only in raw formats.
std::filesystem::path WriteOneFileCue(const TestDisc& disc, const std::filesystem::path& folder,
                                      AudioFormat format);
// Files NN.<ext>, one a track.
std::filesystem::path WritePerTrackCue(const TestDisc& disc, const std::filesystem::path& folder,
                                       AudioFormat format, GapPlace gaps);
// One raw file in cdrdao's byte order (most significant first), disc.bin.
std::filesystem::path WriteCdrdaoToc(const TestDisc& disc, const std::filesystem::path& folder);
// How a TOC file lays the disc out: one file, its tracks cut out by start and length; one file a
// track with START after the gap; or each gap in a file of its own before a START without a
// time (PREGAP where a track has silence but no gap). Silence is SILENCE, data tracks DATAFILEs.
enum class TocFiles { One, PerTrack, GapFiles };
std::filesystem::path WriteTocFile(const TestDisc& disc, const std::filesystem::path& folder,
                                   AudioFormat format, TocFiles files);

// Writes bytes to a file, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// An MSF time as cue sheets and TOC files write it.
std::string CueTime(std::int32_t frames);

}  // namespace tornello::test
