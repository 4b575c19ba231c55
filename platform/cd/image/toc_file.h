// cdrdao's TOC files read into what makes up each track and the CD-Text they carry. The format
// is cdrdao's own (its manual page describes it): a header, then TRACK after TRACK, each put
// together from silence and stretches of audio or data files, with START or PREGAP marking
// where index 1 begins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

// One SILENCE, ZERO, FILE, AUDIOFILE or DATAFILE statement. Audio tracks count in sample frames
// (1/44,100 s), data tracks in bytes.
struct TocPiece {
  std::string file;          // empty for silence
  bool swap = false;         // raw samples least significant byte first
  std::int64_t skip = 0;     // #offset: bytes at the file's start that are not data
  std::int64_t start = 0;    // in the file
  std::int64_t length = -1;  // -1: to the file's end
};

struct TocFileTrack {
  bool audio = true;
  int blockBytes = 2352;  // one sector of the track's mode in a data file
  bool subChannel = false;
  std::vector<TocPiece> pieces;
  // Where index 1 begins, from the track's start: after `startPieces` pieces, or, when
  // `startFrames` is not negative, that many frames in.
  std::size_t startPieces = 0;
  std::int64_t startFrames = 0;
  TitlePair titles;
};

struct TocFile {
  std::vector<TocFileTrack> tracks;
  TitlePair titles;
};

// Throws std::invalid_argument "line N: ..." for what cannot be read, and where the file names
// a pipe (FIFO) or standard input, which cannot be read twice.
TocFile ReadTocFile(std::string_view text);

}  // namespace tornello
