#include "platform/cd/image/cue_file_path.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ascii_case.h"

namespace tornello {

namespace {

std::filesystem::path OrHere(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The one entry of `folder` named `part` but for letter case; empty for none or several.
std::filesystem::path MatchCase(const std::filesystem::path& folder,
                                const std::filesystem::path& part) {
  const std::string wanted = AsciiToLower(part.string());
  std::filesystem::path found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(OrHere(folder), error)) {
    if (AsciiToLower(entry.path().filename().string()) != wanted) continue;
    if (!found.empty()) return {};  // more than one: none is meant
    found = entry.path().filename();
  }
  return found;
}

// `path` from `at` on, each part in any letter case where only one entry matches; empty when
// a part is missing.
std::filesystem::path FindParts(std::filesystem::path at, const std::filesystem::path& path) {
  std::error_code error;
  for (const std::filesystem::path& part : path) {
    if (std::filesystem::exists(at / part, error)) {
      at /= part;
      continue;
    }
    const std::filesystem::path match = MatchCase(at, part);
    if (match.empty()) return {};
    at /= match;
  }
  return at;
}

bool IsSoundFileName(const std::filesystem::path& name) {
  static constexpr std::string_view kEndings[] = {".flac", ".wav", ".wave", ".aif", ".aiff",
                                                  ".ogg",  ".oga", ".opus", ".mp3", ".wv",
                                                  ".ape",  ".tta", ".m4a"};
  const std::string ending = AsciiToLower(name.extension().string());
  return std::find(std::begin(kEndings), std::end(kEndings), ending) != std::end(kEndings);
}

// The one sound file in `folder` whose stem is `stem` but for letter case; empty for none or
// several.
std::filesystem::path SoundFileWithStem(const std::filesystem::path& folder,
                                        const std::filesystem::path& stem) {
  const std::string wanted = AsciiToLower(stem.string());
  std::filesystem::path found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(OrHere(folder), error)) {
    const std::filesystem::path name = entry.path().filename();
    if (AsciiToLower(name.stem().string()) != wanted || !IsSoundFileName(name)) continue;
    if (!found.empty()) return {};
    found = name;
  }
  return found.empty() ? found : folder / found;
}

}  // namespace

CueFilePath FindCueFile(const std::filesystem::path& folder, const std::string& name,
                        bool otherSound) {
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  std::vector<std::filesystem::path> tried{name};
  if (slashed != name) tried.push_back(slashed);
  std::error_code error;
  for (const std::filesystem::path& path : tried) {
    if (std::filesystem::exists(folder / path, error)) return {folder / path};
  }
  for (const std::filesystem::path& path : tried) {
    const std::filesystem::path found =
        FindParts(path.is_absolute() ? path.root_path() : folder, path.relative_path());
    if (!found.empty()) return {found};
  }
  // "C:/Rips/album.wav" keeps its drive letter as a part of its own.
  const std::filesystem::path last = std::filesystem::path(slashed).filename();
  if (!last.empty() && last != slashed) {
    const std::filesystem::path found = FindParts(folder, last);
    if (!found.empty()) return {found, true};
  }
  if (otherSound && !last.empty()) {
    const std::filesystem::path found = SoundFileWithStem(folder, last.stem());
    if (!found.empty()) return {found, true};
  }
  return {folder / name};
}

}  // namespace tornello
