// A cue sheet's lines read beside the cue parser, for what it loses: whether each line starts
// with a cue sheet command (the parser reports anything else on the terminal, character by
// character), the FILE lines' types (they decide how a file's bytes are read), and which FILE
// each INDEX line lies under (the parser keeps one file a track, which rips with one file a
// track contradict where a track's INDEX 00 ends the file before its INDEX 01), and the
// CDTEXTFILE line's name, resolved as FILE names are. Tracks are kept past the 99th, which the
// parser would fold into its last one.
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
// command or whose FILE, TRACK, INDEX, PREGAP or POSTGAP cannot be read. Lines may end in LF or
// CR LF, the last one with neither.
CueLines ReadCueLines(std::string_view cueText);

// The TITLE and PERFORMER lines, before the first TRACK for the disc and after each TRACK for
// that track; tracks are numbered in the order of their TRACK lines, from 1, as the sheet's
// tracks are. Made fit to show (TitleText); tracks that name nothing are left out.
DiscTitles ScanCueTitles(std::string_view cueText);

}  // namespace tornello
