/*
 * Cuts a cue sheet into lines and words and gathers from them either its structure or its titles.
 * Both readers walk the text alike, each line being a view that NextWord consumes from the front,
 * so words must be taken in the order the command writes them. ReadCueLines is strict and throws
 * at the first line it cannot accept, while ScanCueTitles passes over whatever it does not want.
 * Both number tracks by counting TRACK lines, which keeps titles and tracks in step.
 */
#include "platform/cd/image/cue_file_lines.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/cd/disc/msf.h"
#include "platform/cd/disc/title_text.h"
#include "platform/cd/image/sheet_fault.h"

namespace tornello {

namespace {

// Counting CR as a blank keeps the CR of a CR LF ending out of a line's last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<CueFileType> TypeOf(std::string_view word) {
  static const std::pair<const char*, CueFileType> kTypes[] = {
      {"BINARY", CueFileType::Binary}, {"MOTOROLA", CueFileType::Motorola},
      {"WAVE", CueFileType::Wave},     {"AIFF", CueFileType::Aiff},
      {"MP3", CueFileType::Mp3},       {"FLAC", CueFileType::Flac}};
  const std::string upper = AsciiToUpper(word);
  for (const auto& [name, type] : kTypes) {
    if (upper == name) return type;
  }
  return std::nullopt;
}

// Bytes a sector of the mode takes in a BINARY file; nullopt for no mode.
std::optional<int> SectorBytes(const std::string& mode) {
  // Modes are compared in capitals, so the caller raises the case first.
  if (mode == "AUDIO") return 2352;
  if (mode == "CDG") return 2448;
  const std::size_t slash = mode.find('/');
  const std::string kind = mode.substr(0, slash);
  // Without a slash, slash + 1 below would wrap to 0, so this test must come before the loop. The
  // size is then matched as text: "MODE2/2336" gives 2336, "MODE2/02336" nothing.
  if (slash == std::string::npos || (kind != "MODE1" && kind != "MODE2" && kind != "CDI"))
    return std::nullopt;
  for (int bytes : {2048, 2324, 2328, 2332, 2336, 2340, 2352}) {
    if (mode.substr(slash + 1) == std::to_string(bytes)) return bytes;
  }
  return std::nullopt;
}

// Skips blanks, then takes one word, or a quoted string without its quotes.
std::string_view NextWord(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  // A missing word and an empty quoted one look the same to callers: both come back empty.
  if (rest.empty()) return {};
  std::string_view word;
  if (rest.front() == '"') {
    std::size_t end = rest.find('"', 1);
    if (end == std::string_view::npos) end = rest.size();
    word = rest.substr(1, end - 1);
    // With no closing quote, end is already the length of rest, and remove_prefix beyond that is
    // undefined; hence the min.
    rest.remove_prefix(std::min(rest.size(), end + 1));
    return word;
  }
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

bool IsCommand(const std::string& word) {
  static const char* const kCommands[] = {
      "REM",        "CATALOG",   "CDTEXTFILE", "FILE",     "TRACK",   "INDEX",
      "PREGAP",     "POSTGAP",   "FLAGS",      "ISRC",     "TITLE",   "PERFORMER",
      "SONGWRITER", "COMPOSER",  "ARRANGER",   "MESSAGE",  "DISC_ID", "GENRE",
      "TOC_INFO1",  "TOC_INFO2", "UPC_EAN",    "SIZE_INFO"};
  for (const char* command : kCommands) {
    if (word == command) return true;
  }
  return false;
}

}  // namespace

CueLines ReadCueLines(std::string_view cueText) {
  CueLines sheet;
  int number = 0;
  while (!cueText.empty()) {
    const std::size_t newline = cueText.find('\n');
    std::string_view line = cueText.substr(0, newline);
    // A last line without LF uses up all the text; npos + 1 would wrap to 0 and the loop would
    // never end.
    cueText.remove_prefix(newline == std::string_view::npos ? cueText.size() : newline + 1);
    // Counted before blank lines are skipped, so that messages give the line's place in the sheet.
    ++number;
    const std::string command = AsciiToUpper(NextWord(line));
    if (command.empty()) continue;
    const auto fault = [&](const std::string& what) { return LineFault(number, what); };
    if (!IsCommand(command)) throw fault("\"" + Shown(command) + "\" is no cue sheet command");
    if (command == "CDTEXTFILE") {
      sheet.cdTextFile = std::string(NextWord(line));
    } else if (command == "FILE") {
      CueFile file;
      file.name = std::string(NextWord(line));
      file.typeWord = std::string(NextWord(line));
      const auto type = TypeOf(file.typeWord);
      if (!type)
        throw fault("FILE " + Shown(file.name) + " has the unknown type \"" + Shown(file.typeWord) +
                    "\"");
      if (file.name.empty()) throw fault("FILE names no file");
      file.type = *type;
      // Index of the last track so far, -1 before the first; each TRACK under this FILE moves it
      // on. A FILE after two tracks starts at 1, and a third track makes it 2.
      file.track = static_cast<int>(sheet.tracks.size()) - 1;
      sheet.files.push_back(std::move(file));
    } else if (command == "TRACK") {
      NextWord(line);  // its number: tracks count from 1 in the order written
      const std::string mode = AsciiToUpper(NextWord(line));
      const auto sectorBytes = SectorBytes(mode);
      if (!sectorBytes) throw fault("TRACK has the unknown mode \"" + Shown(mode) + "\"");
      // Guarantees that files is not empty wherever a track exists: files.back() below and
      // files.size() - 1 for an INDEX rely on it.
      if (sheet.files.empty()) throw fault("TRACK comes before any FILE");
      CueTrackLines track;
      track.audio = mode == "AUDIO";
      track.sectorBytes = *sectorBytes;
      sheet.tracks.push_back(track);
      sheet.files.back().track = static_cast<int>(sheet.tracks.size()) - 1;
    } else if (command == "INDEX" || command == "PREGAP" || command == "POSTGAP") {
      if (sheet.tracks.empty()) throw fault(command + " comes before any TRACK");
      CueTrackLines& track = sheet.tracks.back();
      // Only INDEX has a number before its time. An index is tied to the latest FILE, so a track's
      // INDEX 00 and INDEX 01 may lie in different files.
      const std::string index = command == "INDEX" ? std::string(NextWord(line)) : "";
      const std::string_view word = NextWord(line);
      const auto time = ParseMsf(word);
      // Checked before the index number is looked at: INDEX 02 and higher are dropped, but a bad
      // time in one still refuses the sheet.
      if (!time) throw fault(command + " has no time MM:SS:FF but \"" + Shown(word) + "\"");
      if (command == "PREGAP") {
        track.pregap = *time;
      } else if (command == "POSTGAP") {
        track.postgap = *time;
      } else if (index == "0" || index == "00" || index == "1" || index == "01") {
        (index.back() == '0' ? track.index0 : track.index1) = {*time, sheet.files.size() - 1};
      }
    }
  }
  return sheet;
}

DiscTitles ScanCueTitles(std::string_view cueText) {
  DiscTitles titles;
  int track = 0;
  while (!cueText.empty()) {
    const std::size_t newline = cueText.find('\n');
    std::string_view line = cueText.substr(0, newline);
    cueText.remove_prefix(newline == std::string_view::npos ? cueText.size() : newline + 1);
    const std::string command = AsciiToUpper(NextWord(line));
    // Track 0 stands for the disc until the first TRACK line. The number written in the sheet is
    // not used.
    if (command == "TRACK") ++track;
    if (command != "TITLE" && command != "PERFORMER") continue;
    std::string text = TitleText(NextWord(line));
    // Skipped before the lookup, since tracks[track] would create an entry for a track that names
    // nothing. An empty line also leaves an earlier title in place, where a later non-empty one
    // replaces it.
    if (text.empty()) continue;
    TitlePair& pair = track == 0 ? titles.disc : titles.tracks[track];
    (command == "TITLE" ? pair.title : pair.performer) = std::move(text);
  }
  return titles;
}

}  // namespace tornello
