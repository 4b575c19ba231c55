/*
 * Scans a cue sheet's text line by line without building a full parse. CueLineFault and
 * ScanCueFileLines split the text in the same way and let NextWord eat each line from the front,
 * so the order of the calls decides which word is the command, the name or the type. The words are
 * views into the caller's text and are copied where they are kept.
 */
#include "platform/cd/cue_file_lines.h"

#include <algorithm>
#include <utility>

#include "platform/ascii_case.h"

namespace tornello {

namespace {

// Counting the carriage return as a blank lets sheets with CRLF line ends read like any other.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

CueFileType TypeOf(std::string_view word) {
  static const std::pair<const char*, CueFileType> kTypes[] = {
      {"BINARY", CueFileType::Binary}, {"MOTOROLA", CueFileType::Motorola},
      {"WAVE", CueFileType::Wave},     {"AIFF", CueFileType::Aiff},
      {"MP3", CueFileType::Mp3},       {"FLAC", CueFileType::Flac}};
  const std::string upper = AsciiToUpper(word);
  for (const auto& [name, type] : kTypes) {
    if (upper == name) return type;
  }
  return CueFileType::Unknown;
}

// Skips blanks, then takes one word, or a quoted string without its quotes.
std::string_view NextWord(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return {};
  std::size_t end;
  std::string_view word;
  if (rest.front() == '"') {
    end = rest.find('"', 1);
    // A missing closing quote lets the name run to the end of the line.
    if (end == std::string_view::npos) end = rest.size();
    word = rest.substr(1, end - 1);
    // For "My Disc.wav" WAVE the closing quote is at 12: the word has 11 characters and 13 are
    // removed, leaving the type. The minimum matters when no quote closes, as removing more than
    // the view holds is undefined.
    rest.remove_prefix(std::min(rest.size(), end + 1));
    return word;
  }
  end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Compares exactly, so the word must already be in upper case.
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

std::optional<std::string> CueLineFault(std::string_view cueText) {
  int number = 0;
  while (!cueText.empty()) {
    const std::size_t newline = cueText.find('\n');
    // Without a newline, find gives npos and substr takes all that is left, so an unended last
    // line is read too.
    std::string_view line = cueText.substr(0, newline);
    cueText.remove_prefix(newline == std::string_view::npos ? cueText.size() : newline + 1);
    ++number;
    const std::string command = AsciiToUpper(NextWord(line));
    // Blank lines are skipped after being counted, which keeps the reported number true to the
    // file.
    if (command.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!IsCommand(command)) {
      // The word may be arbitrary bytes, so the message shows at most 20 of them, with a question
      // mark for each one outside printable ASCII.
      std::string shown = command.substr(0, 20);
      for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
      }
      return where + "\"" + shown + "\" is no cue sheet command";
    }
    if (command == "FILE") {
      const std::string name(NextWord(line));
      const std::string type(NextWord(line));
      if (TypeOf(type) == CueFileType::Unknown)
        return where + "FILE " + name + " has the unknown type \"" + type + "\"";
    }
  }
  return std::nullopt;
}

std::vector<CueFileLine> ScanCueFileLines(std::string_view cueText) {
  std::vector<CueFileLine> files;
  while (!cueText.empty()) {
    const std::size_t newline = cueText.find('\n');
    std::string_view line = cueText.substr(0, newline);
    cueText.remove_prefix(newline == std::string_view::npos ? cueText.size() : newline + 1);
    if (AsciiToUpper(NextWord(line)) != "FILE") continue;
    CueFileLine file;
    file.name = std::string(NextWord(line));
    file.typeWord = std::string(NextWord(line));
    file.type = TypeOf(file.typeWord);
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace tornello
