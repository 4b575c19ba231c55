/*
 * Plays a cue sheet and the files it names as a Drive. The constructor reads the text, collects
 * the FILE types that libcue drops, and parses the tracks; it then lays the files one after
 * another into layout_ while filling the TOC with matching addresses. The TOC is made last,
 * because its lead-out is the end of the finished layout. From then on Poll repeats that TOC and
 * Read passes straight to the layout.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cd/audio_file.h"
#include "platform/cd/cue_file_lines.h"
#include "platform/cd/disc_layout.h"
#include "platform/cd/image_drive.h"
#include "platform/handles/cue_handles.h"

namespace tornello {

namespace {

// Nothing that big is a cue sheet; the limit keeps garbage from being parsed at all.
constexpr std::size_t kMaxCueBytes = 1 << 20;
// Far beyond any disc, and small enough that sums of such values stay exact.
constexpr long kMaxDiscFrames = 255L * 60 * kFramesPerSecond;

std::string ReadCueText(const std::filesystem::path& cue) {
  const std::string name = cue.string();
  std::error_code error;
  if (std::filesystem::is_directory(cue, error))
    throw std::runtime_error(name + ": is a folder, not a cue sheet");
  // A pipe or a device would be read without end.
  if (std::filesystem::exists(cue, error) && !std::filesystem::is_regular_file(cue, error))
    throw std::runtime_error(name + ": is not a file");
  std::ifstream in(cue, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": " + std::strerror(errno));
  std::string text;
  // One byte over the limit is asked for, so a file that is too large shows itself without being
  // read whole.
  text.resize(kMaxCueBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file sets the stream's eof and fail bits, which is the normal case here; bad alone
  // means a read error.
  if (in.bad()) throw std::runtime_error(name + ": " + std::strerror(errno));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxCueBytes) throw std::runtime_error(name + ": too large to be a cue sheet");
  // The parser takes a C string and would stop at the first zero byte.
  if (text.find('\0') != std::string::npos)
    throw std::runtime_error(name + ": not a cue sheet (it holds binary data)");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

// libcue parses through global state.
std::mutex& CueParserMutex() {
  static std::mutex mutex;
  return mutex;
}

// Bytes per sector in the file for a track of this mode.
int SectorBytes(enum TrackMode mode) {
  switch (mode) {
    case MODE_MODE1:
    case MODE_MODE2_FORM1:
      return 2048;
    case MODE_MODE2:
      return 2336;
    case MODE_MODE2_FORM2:
      return 2324;
    case MODE_MODE2_FORM_MIX:
      return 2332;
    default:
      return kBytesPerFrame;
  }
}

// A cue sheet's file; cue sheets written on systems that ignore letter case often spell
// the name differently from the file, so a single file matching but for case will do.
std::filesystem::path Resolve(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path path = folder / name;
  std::error_code error;
  // The exact spelling wins, even if other names differ from it by case alone.
  if (std::filesystem::exists(path, error)) return path;
  const std::filesystem::path parent = path.parent_path();
  // Letter case is ignored in the last part of the path; the folders must match as written.
  const std::string wanted = AsciiToLower(path.filename().string());
  std::filesystem::path found;
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    if (AsciiToLower(entry.path().filename().string()) != wanted) continue;
    if (!found.empty()) return path;  // more than one: none is meant
    found = entry.path();
  }
  return found.empty() ? path : found;
}

// Minutes, seconds and frames at 75 frames a second, 4500 a minute: 10000 frames give 02:13:25.
std::string Msf(long frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", frames / 4500, frames / 75 % 60,
                frames % 75);
  return text;
}

// One track as the sheet describes it. Positions are frames within the named file, not disc
// addresses; LayFile converts them.
struct CueTrack {
  int number;
  std::string file;
  bool audio;
  int sectorBytes;
  long start;   // index 1, frames into the file
  long index0;  // -1 when absent
  long pregap;  // silence before the track, not in the file
  long postgap;
};

class CueSheetDrive final : public Drive {
 public:
  explicit CueSheetDrive(const std::filesystem::path& cue) : name_(cue.string()) {
    const std::string text = ReadCueText(cue);
    const std::vector<CueFileLine> lines = ScanCueFileLines(text);
    const std::vector<CueTrack> tracks = Parse(text);
    const std::filesystem::path folder = cue.parent_path();

    std::vector<TocTrack> toc;
    std::size_t i = 0;
    // Neighbouring tracks that name the same file form one group. A file named again after another
    // one starts a new group and is laid from its beginning.
    while (i < tracks.size()) {
      // The tracks of one file, then the file's frames laid out in their order.
      std::size_t end = i + 1;
      while (end < tracks.size() && tracks[end].file == tracks[i].file) ++end;
      LayFile(folder, lines, tracks, i, end, toc);
      i = end;
    }
    try {
      toc_ = std::make_shared<const DiscToc>(std::move(toc), layout_.End());
    } catch (const std::invalid_argument& error) {
      throw std::runtime_error(name_ + ": " + error.what());
    }
  }

  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }
  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    layout_.Read(address, count, samples);
  }

 private:
  std::runtime_error Fault(const std::string& what) const {
    return std::runtime_error(name_ + ": " + what);
  }

  std::vector<CueTrack> Parse(const std::string& text) const {
    // Comes before the parser, which would print unknown commands on the terminal.
    if (const auto fault = CueLineFault(text)) throw Fault("not a cue sheet (" + *fault + ")");
    CueSheet sheet;
    {
      // The lock covers the parse alone; the resulting sheet belongs to this call and is read
      // without it.
      std::lock_guard lock(CueParserMutex());
      sheet.reset(cue_parse_string(text.c_str()));
    }
    if (!sheet) throw Fault("not a cue sheet");
    const int count = cd_get_ntrack(sheet.get());
    if (count <= 0) throw Fault("not a cue sheet (it names no track)");
    std::vector<CueTrack> tracks;
    // Tracks are numbered by their order from 1, whatever numbers the TRACK lines give.
    for (int number = 1; number <= count; ++number) {
      const Track* track = cd_get_track(sheet.get(), number);
      const std::string label = "track " + std::to_string(number);
      if (track == nullptr) throw Fault(label + " cannot be read");
      const char* file = track_get_filename(track);
      if (file == nullptr || *file == '\0') throw Fault(label + " names no FILE");
      CueTrack entry;
      entry.number = number;
      // Copied, because the sheet and its strings are freed when Parse returns.
      entry.file = file;
      entry.audio = track_get_mode(track) == MODE_AUDIO;
      entry.sectorBytes = SectorBytes(track_get_mode(track));
      entry.start = track_get_start(track);
      entry.index0 = track_get_index(track, 0);
      // The parser counts an INDEX 00 gap as a pregap too; that gap is in the file.
      entry.pregap = entry.index0 == -1 ? std::max(0L, track_get_zero_pre(track)) : 0;
      entry.postgap = std::max(0L, track_get_zero_post(track));
      if (entry.start < 0) throw Fault(label + " has no INDEX 01");
      // Checked before any arithmetic on these values, so the sums and products in LayFile stay
      // small.
      if (std::max({entry.start, entry.pregap, entry.postgap}) > kMaxDiscFrames)
        throw Fault(label + " lies beyond the end of any disc");
      // LayFile depends on this order: track.start - from would otherwise be negative.
      if (entry.index0 > entry.start) throw Fault(label + ": its INDEX 00 follows its INDEX 01");
      tracks.push_back(entry);
    }
    return tracks;
  }

  std::shared_ptr<AudioFile> OpenFile(const std::filesystem::path& folder,
                                      const std::vector<CueFileLine>& lines,
                                      const std::string& name, bool& raw) const {
    // The parser gives only the name, so the type is looked up in the scanned lines; for a name
    // listed twice the first line decides.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const CueFileLine& l) { return l.name == name; });
    if (line == lines.end()) throw Fault("the FILE line of " + name + " cannot be read");
    const std::filesystem::path path = Resolve(folder, name);
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error) &&
        !std::filesystem::is_directory(path, error))
      throw Fault(path.string() + " is not a file");
    // Raw files hold sectors of the track's own size, while decoded sounds are measured in audio
    // frames throughout.
    raw = line->type == CueFileType::Binary || line->type == CueFileType::Motorola;
    switch (line->type) {
      case CueFileType::Binary:
        return OpenRawAudioFile(path, ByteOrder::Little);
      case CueFileType::Motorola:
        return OpenRawAudioFile(path, ByteOrder::Big);
      case CueFileType::Unknown:
        throw Fault("FILE " + name + " has the unknown type \"" + line->typeWord + "\"");
      default:
        return OpenSoundFile(path);
    }
  }

  // Lays out tracks [first, end), which share one file.
  void LayFile(const std::filesystem::path& folder, const std::vector<CueFileLine>& lines,
               const std::vector<CueTrack>& tracks, std::size_t first, std::size_t end,
               std::vector<TocTrack>& toc) {
    bool raw = false;
    const std::shared_ptr<AudioFile> file = OpenFile(folder, lines, tracks[first].file, raw);
    const std::string fileName = (folder / tracks[first].file).string();
    // Byte position in the file of the first sector of the track being laid.
    std::int64_t byte = 0;
    // Sizes are counted as 16-bit stereo, four bytes to a sample frame, so raw and decoded files
    // share the arithmetic below.
    const std::int64_t fileBytes = file->SampleFrames() * 4;
    for (std::size_t i = first; i < end; ++i) {
      const CueTrack& track = tracks[i];
      const int sector = raw ? track.sectorBytes : kBytesPerFrame;
      // The first track of a file takes in everything from frame 0, so sound before its INDEX 01
      // stays on the disc as a gap. Later tracks begin at INDEX 00 if they have one.
      const long from = i == first ? 0 : (track.index0 != -1 ? track.index0 : track.start);
      long to;
      if (i + 1 < end) {
        const CueTrack& next = tracks[i + 1];
        // The same choice as for the next track's from, so the runs meet without gap or overlap.
        // With INDEX 00 at 04:00:00 and INDEX 01 at 04:02:00, this track ends at frame 18000 and
        // the next one's TOC entry lies 150 frames into its run.
        to = next.index0 != -1 ? next.index0 : next.start;
      } else {
        // The last track of a file runs to the file's end; a partial sector is completed
        // with silence.
        to = from + static_cast<long>((fileBytes - byte + sector - 1) / sector);
      }
      const std::string label = "track " + std::to_string(track.number);
      const std::int64_t startByte = byte + std::int64_t{track.start - from} * sector;
      if (startByte >= fileBytes)
        throw Fault(label + " starts at " + Msf(track.start) + ", beyond the end of " + fileName +
                    " (" + Msf(static_cast<long>(fileBytes / kBytesPerFrame)) + ")");
      // Catches indexes that repeat or run backwards from one track to the next.
      if (to <= track.start) throw Fault(label + " has no length");
      // Bounds the run before it is narrowed to 32 bits below.
      if (to - from > kMaxDiscFrames) throw Fault(fileName + " is longer than any disc");
      // The pregap goes in before the TOC entry is made, so that End() is where this track's run
      // begins and the entry points at INDEX 01.
      layout_.AddSilence(static_cast<std::int32_t>(track.pregap));
      toc.push_back({track.number, layout_.End() + static_cast<std::int32_t>(track.start - from),
                     track.audio});
      if (track.audio) {
        // The division is exact, since the sector sizes are multiples of four.
        layout_.AddFileRun(file, byte / 4, static_cast<std::int32_t>(to - from));
      } else {
        // A data track becomes silence of equal length, which keeps the addresses of the tracks
        // after it.
        layout_.AddSilence(static_cast<std::int32_t>(to - from));
      }
      layout_.AddSilence(static_cast<std::int32_t>(track.postgap));
      // Advances by this track's own sector size, because frame numbers cannot be turned into
      // bytes directly in a file of mixed modes. After 1000 MODE1 frames the next track starts at
      // byte 2,048,000.
      byte += std::int64_t{to - from} * sector;
    }
  }

  std::string name_;
  // Filled during construction and only read afterwards; its addresses are those of toc_.
  DiscLayout layout_;
  std::shared_ptr<const DiscToc> toc_;
};

}  // namespace

std::unique_ptr<Drive> OpenCueSheet(const std::filesystem::path& cue) {
  return std::make_unique<CueSheetDrive>(cue);
}

}  // namespace tornello
