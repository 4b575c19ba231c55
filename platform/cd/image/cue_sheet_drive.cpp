#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cd/image/audio_file.h"
#include "platform/cd/image/cd_text_file.h"
#include "platform/cd/image/cue_file_lines.h"
#include "platform/cd/image/disc_layout.h"
#include "platform/cd/image/image_drive.h"
#include "platform/cd/image/image_file.h"
#include "platform/cd/image/laid_out_drive.h"
#include "platform/file_fault.h"
#include "platform/handles/cue_handles.h"

namespace tornello {

namespace {

// libcue parses through global state.
std::mutex& CueParserMutex() {
  static std::mutex mutex;
  return mutex;
}

// The one entry of `folder` named `part` but for letter case; empty for none or several.
std::filesystem::path MatchCase(const std::filesystem::path& folder,
                                const std::filesystem::path& part) {
  const std::string wanted = AsciiToLower(part.string());
  std::filesystem::path found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           folder.empty() ? std::filesystem::path(".") : folder, error)) {
    if (AsciiToLower(entry.path().filename().string()) != wanted) continue;
    if (!found.empty()) return {};  // more than one: none is meant
    found = entry.path().filename();
  }
  return found;
}

// A cue sheet's file. Sheets written on other systems often spell names in other letter case
// than the files and folders have, or separate folders with back-slashes: the name is tried as
// written, with back-slashes as separators, and then part by part with any letter case where
// only one entry matches.
std::filesystem::path Resolve(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::filesystem::path> tried{name};
  if (name.find('\\') != std::string::npos) {
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    tried.push_back(slashed);
  }
  std::error_code error;
  for (const std::filesystem::path& path : tried) {
    if (std::filesystem::exists(folder / path, error)) return folder / path;
  }
  for (const std::filesystem::path& path : tried) {
    std::filesystem::path at = path.is_absolute() ? path.root_path() : folder;
    bool found = true;
    for (const std::filesystem::path& part : path.relative_path()) {
      if (std::filesystem::exists(at / part, error)) {
        at /= part;
        continue;
      }
      const std::filesystem::path match = MatchCase(at, part);
      found = !match.empty();
      if (!found) break;
      at /= match;
    }
    if (found) return at;
  }
  return folder / name;
}

std::string Label(std::size_t track) { return "track " + std::to_string(track + 1); }

// Lays a cue sheet's files out as the disc held them, FILE after FILE.
class CueLayout {
 public:
  CueLayout(const std::filesystem::path& cue, const CueLines& lines)
      : name_(cue.string()), folder_(cue.parent_path()), lines_(lines) {
    const std::vector<CueTrackLines>& tracks = lines_.tracks;
    silenceLaid_.assign(tracks.size(), false);
    for (std::size_t f = 0; f < lines_.files.size(); ++f) LayFile(f);
  }

  DiscLayout& Layout() { return layout_; }
  std::vector<TocTrack>& Tracks() { return toc_; }

 private:
  std::runtime_error Fault(const std::string& what) const { return FileFault(name_, what); }

  std::shared_ptr<AudioFile> OpenFile(const CueFile& line) const {
    const std::filesystem::path path = Resolve(folder_, line.name);
    try {
      switch (line.type) {
        case CueFileType::Binary:
        case CueFileType::Motorola:
          CheckImageFile(path, "an audio file");
          // A sound file read as raw samples would play its coded bytes as noise.
          if (const auto format = SoundSignature(ReadFileStart(path, 4)))
            throw std::runtime_error(path.string() + ": holds " + std::string(*format) +
                                     " sound, but its FILE line says " + line.typeWord);
          return OpenRawAudioFile(
              path, line.type == CueFileType::Binary ? ByteOrder::Little : ByteOrder::Big);
        default:
          return OpenSoundFile(path);
      }
    } catch (const std::runtime_error& error) {
      throw Fault(error.what());
    }
  }

  // Lays out file `f`. Each track with an index in it owns the stretch from its first index
  // there (from the file's start for the first such track) to the next track's: a track's INDEX
  // 00 may end the file before the one that holds its INDEX 01.
  void LayFile(std::size_t f) {
    const CueFile& line = lines_.files[f];
    const std::vector<CueTrackLines>& tracks = lines_.tracks;
    const std::shared_ptr<AudioFile> file = OpenFile(line);
    const bool raw = line.type == CueFileType::Binary || line.type == CueFileType::Motorola;
    const std::string fileName = (folder_ / line.name).string();
    const std::int64_t fileBytes = file->SampleFrames() * 4;
    // Frames from the position `byte` to the end of the file; a partial sector is completed
    // with silence.
    const auto framesLeft = [&](std::int64_t byte, int sector) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(
          (fileBytes - byte + sector - 1) / sector, 0, kMaxDiscFrames + 1));
    };
    const auto firstIndex = [&](const CueTrackLines& track) -> std::int32_t {
      if (track.index0.frames >= 0 && track.index0.file == f) return track.index0.frames;
      return track.index1.file == f ? track.index1.frames : -1;
    };
    std::vector<std::size_t> owners;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      if (firstIndex(tracks[t]) >= 0) owners.push_back(t);
    }
    if (owners.empty()) {
      // A file without an index belongs whole to the track around it.
      const CueTrackLines* track = line.track >= 0 ? &tracks[line.track] : nullptr;
      const int sector = raw && track != nullptr ? track->sectorBytes : kBytesPerFrame;
      Lay(file, 0, framesLeft(0, sector), track == nullptr || track->audio);
      return;
    }
    // Byte position in the file of the first sector of the stretch being laid.
    std::int64_t byte = 0;
    for (std::size_t o = 0; o < owners.size(); ++o) {
      const std::size_t t = owners[o];
      const CueTrackLines& track = tracks[t];
      const int sector = raw ? track.sectorBytes : kBytesPerFrame;
      const std::int32_t from = o == 0 ? 0 : firstIndex(track);
      const std::int32_t to = o + 1 < owners.size() ? firstIndex(tracks[owners[o + 1]])
                                                    : from + framesLeft(byte, sector);
      const bool starts = track.index1.file == f;
      if (!silenceLaid_[t]) {
        layout_.AddSilence(std::int64_t{track.pregap} * kSampleFramesPerFrame);
        silenceLaid_[t] = true;
      }
      if (starts) {
        const std::int64_t startByte = byte + std::int64_t{track.index1.frames - from} * sector;
        if (startByte >= fileBytes)
          throw Fault(Label(t) + " starts at " + MsfText(track.index1.frames) +
                      ", beyond the end of " + fileName + " (" +
                      MsfText(static_cast<std::int64_t>(fileBytes / kBytesPerFrame)) + ")");
        if (to <= track.index1.frames) throw Fault(Label(t) + " has no length");
        toc_.push_back(
            {static_cast<int>(t + 1), layout_.End() + (track.index1.frames - from), track.audio});
      }
      if (to - from > kMaxDiscFrames) throw Fault(fileName + " is longer than any disc");
      Lay(file, byte / 4, to - from, track.audio);
      if (starts) layout_.AddSilence(std::int64_t{track.postgap} * kSampleFramesPerFrame);
      byte += std::int64_t{to - from} * sector;
    }
  }

  void Lay(const std::shared_ptr<AudioFile>& file, std::int64_t first, std::int32_t frames,
           bool audio) {
    if (layout_.End() + std::int64_t{frames} > kMaxDiscFrames)
      throw Fault("its files are longer than any disc");
    const std::int64_t sampleFrames = std::int64_t{frames} * kSampleFramesPerFrame;
    // Data sectors are never heard.
    if (audio) {
      layout_.AddFileRun(file, first, sampleFrames);
    } else {
      layout_.AddSilence(sampleFrames);
    }
  }

  std::string name_;
  std::filesystem::path folder_;
  const CueLines& lines_;
  std::vector<bool> silenceLaid_;  // PREGAP silence comes before a track's first index
  DiscLayout layout_;
  std::vector<TocTrack> toc_;
};

// What no disc can be; "" when the tracks may be laid out.
std::string TracksFault(const std::vector<CueTrackLines>& tracks) {
  if (tracks.empty()) return "not a cue sheet (it names no track)";
  // libcue would fold the tracks past the 99th into one.
  if (tracks.size() > static_cast<std::size_t>(kMaxTracks))
    return "the disc holds more than 99 tracks";
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const CueTrackLines& track = tracks[t];
    if (track.index1.frames < 0) return Label(t) + " has no INDEX 01";
    if (std::max({track.index1.frames, track.pregap, track.postgap}) > kMaxDiscFrames)
      return Label(t) + " lies beyond the end of any disc";
    if (track.index0.file == track.index1.file && track.index0.frames > track.index1.frames)
      return Label(t) + ": its INDEX 00 follows its INDEX 01";
  }
  return "";
}

// The titles of the sheet's CDTEXTFILE. Titles are extras: a file that is missing or holds no
// CD-Text leaves the disc playable without them. What is not a regular file is never opened.
DiscTitles CdTextFileTitles(const std::filesystem::path& cue, const std::string& name,
                            int lastTrack) {
  if (name.empty()) return {};
  const std::filesystem::path path = Resolve(cue.parent_path(), name);
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  try {
    if (!error && type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::regular)
      CheckImageFile(path, "a CD-Text file");
  } catch (const std::runtime_error& fault) {
    throw FileFault(cue.string(), fault.what());
  }
  try {
    return ReadCdTextFile(path, 1, lastTrack);
  } catch (const std::runtime_error& fault) {
    std::cerr << "tornello: " << cue.string() << ": " << fault.what()
              << "; the disc plays without its titles\n";
    return {};
  }
}

// The sheet's own TITLE and PERFORMER lines win where both name something: the sheet is what
// its user edits.
DiscTitles Combined(DiscTitles own, const DiscTitles& other) {
  const auto fill = [](TitlePair& pair, const TitlePair& from) {
    if (pair.title.empty()) pair.title = from.title;
    if (pair.performer.empty()) pair.performer = from.performer;
  };
  fill(own.disc, other.disc);
  for (const auto& [track, pair] : other.tracks) fill(own.tracks[track], pair);
  return own;
}

// libcue's reading of the sheet, which must succeed too.
CueSheet ParseCueSheet(const std::string& name, std::string text) {
  // Its grammar wants every line ended.
  if (!text.empty() && text.back() != '\n') text += '\n';
  CueSheet sheet;
  {
    std::lock_guard lock(CueParserMutex());
    sheet.reset(cue_parse_string(text.c_str()));
  }
  if (!sheet) throw std::runtime_error(name + ": not a cue sheet");
  return sheet;
}

}  // namespace

std::unique_ptr<Drive> OpenCueSheet(const std::filesystem::path& cue) {
  const std::string name = cue.string();
  const std::string text = ReadImageText(cue, "a cue sheet");
  CueLines lines;
  try {
    lines = ReadCueLines(text);
  } catch (const std::invalid_argument& fault) {
    throw std::runtime_error(name + ": not a cue sheet (" + fault.what() + ")");
  }
  if (const std::string fault = TracksFault(lines.tracks); !fault.empty())
    throw FileFault(name, fault);
  const CueSheet sheet = ParseCueSheet(name, text);
  CueLayout layout(cue, lines);
  DiscTitles titles =
      Combined(ScanCueTitles(text),
               CdTextFileTitles(cue, lines.cdTextFile, static_cast<int>(lines.tracks.size())));
  return MakeLaidOutDrive(name, std::move(layout.Layout()), std::move(layout.Tracks()),
                          std::move(titles));
}

}  // namespace tornello
