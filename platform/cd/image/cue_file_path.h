// Where the files a cue sheet names lie. Sheets travel: written on other systems they spell
// names in other letter case, with back-slashes or with a whole path of the ripping machine,
// and a ripped library is often compressed after the sheet was written (album.wav beside the
// sheet is now album.flac).
#pragma once

#include <filesystem>
#include <string>

namespace tornello {

struct CueFilePath {
  std::filesystem::path path;
  bool substitute = false;  // not the file named but one beside the sheet that stands for it
};

// `name` as a FILE or CDTEXTFILE line writes it, found from `folder` (the sheet's): as written,
// with back-slashes as separators, part by part in any letter case where only one entry
// matches; failing that, its last part beside the sheet, or (where `otherSound`) the one sound
// file beside the sheet with its stem. When nothing is found: folder / name, whose opening then
// says what is missing.
CueFilePath FindCueFile(const std::filesystem::path& folder, const std::string& name,
                        bool otherSound);

}  // namespace tornello
