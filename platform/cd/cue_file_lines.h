// A first look at a cue sheet's lines before the cue parser sees them: whether each starts
// with a cue sheet command (the parser reports anything else on the terminal, character by
// character), and the FILE lines' names and types (the parser keeps the names but drops the
// types, and the type decides how a file's bytes are read).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/disc_titles.h"

namespace tornello {

enum class CueFileType { Binary, Motorola, Wave, Aiff, Mp3, Flac, Unknown };

struct CueFileLine {
  std::string name;
  CueFileType type = CueFileType::Unknown;
  std::string typeWord;  // as written, for messages
};

std::vector<CueFileLine> ScanCueFileLines(std::string_view cueText);

// The TITLE and PERFORMER lines, before the first TRACK for the disc and after each TRACK for
// that track; tracks are numbered in the order of their TRACK lines, from 1, as the parser
// numbers them. Made fit to show (TitleText); tracks that name nothing are left out.
DiscTitles ScanCueTitles(std::string_view cueText);

// "line N: ..." for the first line that starts with no cue sheet command or names a FILE of
// unknown type; nullopt when every line does.
std::optional<std::string> CueLineFault(std::string_view cueText);

}  // namespace tornello
