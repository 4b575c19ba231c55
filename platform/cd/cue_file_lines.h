// The FILE lines of a cue sheet: each file's name and type, in order. The cue parser keeps the
// names but drops the types, and the type decides how the file's bytes are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tornello {

enum class CueFileType { Binary, Motorola, Wave, Aiff, Mp3, Flac, Unknown };

struct CueFileLine {
  std::string name;
  CueFileType type = CueFileType::Unknown;
  std::string typeWord;  // as written, for messages
};

std::vector<CueFileLine> ScanCueFileLines(std::string_view cueText);

}  // namespace tornello
