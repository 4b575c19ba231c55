// A cue sheet read line by line, as rippers and editors of the last 25 years write them:
// commands in any letter case, lines ended by LF, CR LF or CR alone, a Ctrl-Z after the last
// one, quoted fields up to the line's last quote. Kept: the FILE lines and their types (they
// decide how a file's bytes are read), which FILE each INDEX line lies under (rips with one file
// a track end a file with the next track's INDEX 00), the CDTEXTFILE line's name, and the
// tracks in the order written, past the 99th, so that a sheet of 100 is refused as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

enum class CueFileType { Binary, Motorola, Wave, Aiff, Mp3, Flac };

struct CueFile {
  std::string name;
  CueFileType type = CueFileType::Binary;
  std::string typeWord;  // as written, for messages
  int track = -1;        // the last track begun under this FILE or before it; -1 for none
};

// An INDEX line: a time in frames from the start of the FILE it lies under.
struct CueIndex {
  std::int32_t frames = -1;  // -1 when the track has no such line
  std::size_t file = 0;      // in CueLines::files
};

struct CueTrackLines {
  bool audio = true;
  int sectorBytes = 2352;  // what one sector of the track's mode takes in a BINARY file
  CueIndex index0;
  CueIndex index1;
  std::int32_t pregap = 0;  // frames of silence before the track's data, in no file
  std::int32_t postgap = 0;
};

struct CueLines {
  std::string cdTextFile;  // as the CDTEXTFILE line names it; empty for none
  std::vector<CueFile> files;
  std::vector<CueTrackLines> tracks;  // in the order written, numbered from 1
};

// Throws std::invalid_argument "line N: ..." for the first line that starts with no cue sheet
// command or whose FILE, TRACK, INDEX, PREGAP or POSTGAP cannot be read.
CueLines ReadCueLines(std::string_view cueText);

// The TITLE and PERFORMER lines, before the first TRACK for the disc and after each TRACK for
// that track; tracks are numbered in the order of their TRACK lines, from 1, as the sheet's
// tracks are. Made fit to show (TitleText); tracks that name nothing are left out.
DiscTitles ScanCueTitles(std::string_view cueText);

}  // namespace tornello
