/*
 * Turns the text of a TOC file into a TocFile: tracks with their pieces of silence or file data,
 * and the titles of one language. Lexer cuts the text into tokens that carry their line; Parser
 * keeps one of them in token_ and decides by it, in a single pass that never steps back. Track
 * gathers a track's pieces, FilePiece reads those that name a file, and CdText collects titles by
 * language until Parse picks one language at the end. Text that does not fit throws
 * std::invalid_argument with its line; the files named are not opened.
 */
#include "platform/cd/image/toc_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/ascii_case.h"
#include "platform/cd/disc/msf.h"
#include "platform/cd/disc/title_text.h"
#include "platform/cd/image/sheet_fault.h"

namespace tornello {

namespace {

enum class Kind { End, Word, String, Number, Msf, Symbol };

struct Token {
  Kind kind = Kind::End;
  std::string text;        // a word in capitals, a string's characters, a symbol
  std::int64_t value = 0;  // a number, or an MSF time in frames
  int line = 1;
};

std::invalid_argument Fault(int line, const std::string& what) { return LineFault(line, what); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Hands out one token a call, and End again and again once the text is used up. It keeps a view,
// so the text must outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    SkipBlanks();
    Token token;
    // Taken after the blanks, so that a fault names the line the token begins on.
    token.line = line_;
    if (at_ >= text_.size()) return token;
    const char c = text_[at_];
    if (c == '"') {
      token.kind = Kind::String;
      token.text = String();
    } else if (IsDigit(c)) {
      Time(token);
    } else if (IsWordStart(c)) {
      token.kind = Kind::Word;
      // Words are put in capitals here, which is why the parser and the mode table can compare
      // with capitals only and lower-case files still match.
      while (at_ < text_.size() && (IsWordStart(text_[at_]) || IsDigit(text_[at_])))
        token.text += AsciiToUpper(text_[at_++]);
    } else if (c == '{' || c == '}' || c == ':' || c == ',' || c == '#') {
      token.kind = Kind::Symbol;
      token.text = std::string(1, c);
      ++at_;
    } else {
      throw Fault(line_, "\"" + Shown(text_.substr(at_, 1)) + "\" has no place in a TOC file");
    }
    return token;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // The skipping of a comment stops short of its newline, so that this branch counts it.
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  // A quoted string: \" and \\ stand for themselves, \ooo (octal) for a byte.
  std::string String() {
    std::string text;
    ++at_;
    while (true) {
      // Giving up at a plain newline makes the fault name the line that lacks the quote, not the
      // end of the file.
      if (at_ >= text_.size() || text_[at_] == '\n') throw Fault(line_, "a string is not closed");
      const char c = text_[at_++];
      if (c == '"') return text;
      if (c != '\\' || at_ >= text_.size()) {
        text += c;
        continue;
      }
      // Up to three octal digits make one byte: \101 is 65, the letter A. Larger values keep their
      // low eight bits, so \777 becomes 255. With no octal digit, the character after the
      // backslash is taken as it is.
      int digits = 0;
      int value = 0;
      while (digits < 3 && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '7') {
        value = value * 8 + (text_[at_++] - '0');
        ++digits;
      }
      text += digits > 0 ? static_cast<char>(value & 0xff) : text_[at_++];
    }
  }

  // Counts digits, leading zeros included, and refuses more than `most`, which keeps the value far
  // from overflow at the 12 its caller allows.
  std::int64_t Digits(int most) {
    std::int64_t value = 0;
    int count = 0;
    while (at_ < text_.size() && IsDigit(text_[at_])) {
      if (++count > most) throw Fault(line_, "a number is too large");
      value = value * 10 + (text_[at_++] - '0');
    }
    return value;
  }

  // A number, or MM:SS:FF: the digits and colons that follow, whole.
  void Time(Token& token) {
    const std::size_t begin = at_;
    const std::int64_t first = Digits(12);
    // A colon belongs to a time only when a digit follows it directly. In 0:EN, as a LANGUAGE_MAP
    // may hold, the 0 is thus a plain number and the colon a symbol of its own.
    if (at_ + 1 >= text_.size() || text_[at_] != ':' || !IsDigit(text_[at_ + 1])) {
      token.kind = Kind::Number;
      token.value = first;
      return;
    }
    while (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == ':')) ++at_;
    // The first digits are parsed again with the rest, as ParseMsf is given the time whole.
    const std::optional<std::int32_t> frames = ParseMsf(text_.substr(begin, at_ - begin));
    if (!frames) throw Fault(line_, "a time is not MM:SS:FF");
    token.kind = Kind::Msf;
    token.value = *frames;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// What a track mode means for lengths: whether the track is audio, and how many bytes one block of
// it takes without sub-channel data.
struct Mode {
  const char* name;
  bool audio;
  int blockBytes;
};

constexpr Mode kModes[] = {
    {"AUDIO", true, 2352},        {"MODE0", false, 2336},          {"MODE1", false, 2048},
    {"MODE1_RAW", false, 2352},   {"MODE2", false, 2336},          {"MODE2_FORM1", false, 2048},
    {"MODE2_FORM2", false, 2324}, {"MODE2_FORM_MIX", false, 2336}, {"MODE2_RAW", false, 2352},
};

// The pointer leads into the constant table and stays valid; null means an unknown mode.
const Mode* FindMode(const std::string& word) {
  for (const Mode& mode : kModes) {
    if (word == mode.name) return &mode;
  }
  return nullptr;
}

using LanguageTitles = std::map<std::int64_t, TitlePair>;

// Each method starts with token_ on the first token it has not dealt with and leaves it on the one
// after its own part. The constructor loads the first.
class Parser {
 public:
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  TocFile Parse() {
    TocFile toc;
    LanguageTitles discTitles;
    std::vector<LanguageTitles> trackTitles;
    while (token_.kind != Kind::End && !Is("TRACK")) {
      if (Accept("CATALOG")) {
        // The catalog number must be a string but is dropped, and the disc type accepted below is
        // ignored as well.
        TakeString("CATALOG");
      } else if (Accept("CD_DA") || Accept("CD_ROM") || Accept("CD_ROM_XA") || Accept("CD_I")) {
      } else if (Accept("CD_TEXT")) {
        CdText(discTitles, true);
      } else {
        throw NoStatement();
      }
    }
    while (Accept("TRACK")) {
      // One titles entry is added per track, so both lists share their indices. The reference is
      // used only while Track runs, before the next emplace_back can move the entries.
      toc.tracks.push_back(Track(trackTitles.emplace_back()));
    }
    // Track stops at anything that is not a word, so a stray number or symbol after a track ends
    // up here.
    if (token_.kind != Kind::End) throw NoStatement();
    // The titles of one language, the lowest-numbered the map names, as a player shows one.
    std::optional<std::int64_t> language;
    const auto consider = [&](const LanguageTitles& titles) {
      for (const auto& entry : titles) {
        // With titles in languages 0 and 9 and a map naming only 9, 9 is chosen; without a map it
        // is 0.
        const bool mapped = mapped_.empty() || mapped_.count(entry.first) != 0;
        if (mapped && (!language || entry.first < *language)) language = entry.first;
      }
    };
    consider(discTitles);
    for (const LanguageTitles& titles : trackTitles) consider(titles);
    if (language) {
      toc.titles = Titles(discTitles, *language);
      // All tracks get the language chosen for the disc, even if one has titles only in another:
      // its titles are then empty.
      for (std::size_t t = 0; t < toc.tracks.size(); ++t)
        toc.tracks[t].titles = Titles(trackTitles[t], *language);
    }
    return toc;
  }

 private:
  static TitlePair Titles(const LanguageTitles& titles, std::int64_t language) {
    const auto found = titles.find(language);
    return found == titles.end() ? TitlePair{} : found->second;
  }

  void Advance() { token_ = lexer_.Next(); }
  bool Is(const char* word) const { return token_.kind == Kind::Word && token_.text == word; }
  bool IsSymbol(char symbol) const {
    return token_.kind == Kind::Symbol && token_.text[0] == symbol;
  }
  // Moves on only when the word matches, so a chain of Accept calls can try one word after another
  // on the same token.
  bool Accept(const char* word) {
    if (!Is(word)) return false;
    Advance();
    return true;
  }
  // Names the line of the token now waiting, so a check made before Advance reports the token at
  // fault.
  std::invalid_argument Fail(const std::string& what) const { return Fault(token_.line, what); }
  std::invalid_argument NoStatement() const {
    if (token_.kind == Kind::Word)
      return Fail("\"" + Shown(token_.text) + "\" is no TOC file statement");
    return Fail("a statement was expected");
  }

  void Expect(char symbol) {
    if (!IsSymbol(symbol)) throw Fail(std::string("\"") + symbol + "\" was expected");
    Advance();
  }
  std::string TakeString(const char* after) {
    if (token_.kind != Kind::String) throw Fail(std::string(after) + " wants a string");
    std::string text = token_.text;
    Advance();
    return text;
  }
  std::int64_t TakeNumber(const char* after) {
    if (token_.kind != Kind::Number) throw Fail(std::string(after) + " wants a number");
    const std::int64_t value = token_.value;
    Advance();
    return value;
  }
  bool IsLength() const { return token_.kind == Kind::Number || token_.kind == Kind::Msf; }
  // A number of the track's units, or MM:SS:FF in blocks.
  std::int64_t TakeLength(const TocFileTrack& track, const char* after) {
    if (!IsLength()) throw Fail(std::string(after) + " wants a length");
    // A time of 00:02:00 is 150 blocks: 150 * 588 = 88200 sample frames in an audio track, 150 *
    // 2048 = 307200 bytes in a MODE1 track. Plain numbers are taken as they stand.
    const std::int64_t value =
        token_.kind == Kind::Number
            ? token_.value
            : token_.value * (track.audio ? 588 : std::int64_t{track.blockBytes});
    Advance();
    return value;
  }
  std::int64_t TakeMsf(const char* after) {
    if (token_.kind != Kind::Msf) throw Fail(std::string(after) + " wants a time MM:SS:FF");
    const std::int64_t value = token_.value;
    Advance();
    return value;
  }

  // { 1, 2, 3 }, as binary CD-Text items hold.
  void SkipBinary() {
    Expect('{');
    // An empty list passes, and so does a comma before the closing brace.
    while (!IsSymbol('}')) {
      TakeNumber("binary data");
      if (!IsSymbol('}')) Expect(',');
    }
    Advance();
  }

  // Reads one CD_TEXT block. Only the disc's own block (`global`) may hold a LANGUAGE_MAP, and it
  // has to come before the LANGUAGE blocks.
  void CdText(LanguageTitles& titles, bool global) {
    Expect('{');
    if (global && Accept("LANGUAGE_MAP")) {
      Expect('{');
      while (!IsSymbol('}')) {
        // Only the number is kept; the code after the colon is checked for its kind and dropped.
        mapped_.insert(TakeNumber("LANGUAGE_MAP"));
        Expect(':');
        if (token_.kind != Kind::Number && token_.kind != Kind::Word)
          throw Fail("LANGUAGE_MAP wants a language code");
        Advance();
      }
      Advance();
    }
    while (Accept("LANGUAGE")) {
      // Makes the entry if there is none, so even an empty block counts when Parse picks the
      // language. A second block for the same language adds to the first.
      TitlePair& pair = titles[TakeNumber("LANGUAGE")];
      Expect('{');
      while (token_.kind == Kind::Word) {
        // Copied because Advance overwrites token_, and the item's name is needed once its value
        // has been read.
        const std::string item = token_.text;
        Advance();
        if (IsSymbol('{')) {
          SkipBinary();
        } else {
          const std::string text = TitleText(TakeString(item.c_str()));
          // Other text items are read to keep the place in the file, then dropped.
          if (item == "TITLE") pair.title = text;
          if (item == "PERFORMER") pair.performer = text;
        }
      }
      Expect('}');
    }
    Expect('}');
  }

  // Reads what follows FILE or DATAFILE in fixed order: name, SWAP, # with a number, start,
  // length. SWAP may also stand at the end. A DATAFILE takes no start, so the first length found
  // there is its length.
  TocPiece FilePiece(TocFileTrack& track, bool data) {
    const char* what = data ? "DATAFILE" : "FILE";
    TocPiece piece;
    piece.file = TakeString(what);
    if (piece.file == "-")
      throw Fail(std::string(what) + " \"-\" is standard input, read once only");
    piece.swap = Accept("SWAP");
    if (IsSymbol('#')) {
      Advance();
      piece.skip = TakeNumber("#");
    }
    if (!data) piece.start = TakeLength(track, what);
    if (IsLength()) piece.length = TakeLength(track, what);
    // A length of 0 is stored as -1, so no piece made here carries 0.
    if (piece.length == 0) piece.length = -1;
    if (Accept("SWAP")) piece.swap = true;
    return piece;
  }

  // Notes how many pieces come before the mark, and the time given with it. One mark a track:
  // marked_ is cleared when the next track begins.
  void MarkStart(TocFileTrack& track, std::int64_t frames) {
    if (marked_) throw Fail("the track has a second START or PREGAP");
    marked_ = true;
    track.startPieces = track.pieces.size();
    track.startFrames = frames;
  }

  TocFileTrack Track(LanguageTitles& titles) {
    TocFileTrack track;
    marked_ = false;
    if (token_.kind != Kind::Word) throw Fail("TRACK wants a mode");
    const Mode* mode = FindMode(token_.text);
    if (mode == nullptr) throw Fail("TRACK has the unknown mode \"" + Shown(token_.text) + "\"");
    Advance();
    track.audio = mode->audio;
    track.blockBytes = mode->blockBytes;
    // Sub-channel data adds 96 bytes to each block, 2352 becoming 2448. This must be settled
    // before the first length is read, since times in data tracks are turned into bytes with it.
    if (Accept("RW") || Accept("RW_RAW")) {
      track.subChannel = true;
      track.blockBytes += 96;
    }
    while (token_.kind == Kind::Word && !Is("TRACK")) {
      if (Accept("NO")) {
        if (!Accept("COPY") && !Accept("PRE_EMPHASIS")) throw Fail("NO wants COPY or PRE_EMPHASIS");
      } else if (Accept("COPY") || Accept("PRE_EMPHASIS") || Accept("TWO_CHANNEL_AUDIO") ||
                 Accept("FOUR_CHANNEL_AUDIO")) {
      } else if (Accept("INDEX")) {
        TakeMsf("INDEX");  // an index past 1 changes nothing that is played
      } else if (Accept("ISRC")) {
        TakeString("ISRC");
      } else if (Accept("CD_TEXT")) {
        CdText(titles, false);
      } else if (Accept("SILENCE")) {
        // A piece with an empty file name stands for silence or zeros; only its length matters.
        track.pieces.push_back({"", false, 0, 0, TakeLength(track, "SILENCE")});
      } else if (Accept("ZERO")) {
        // Optionally a data mode and a sub-channel mode before the length.
        while (token_.kind == Kind::Word && (FindMode(token_.text) || Is("RW") || Is("RW_RAW")))
          Advance();
        track.pieces.push_back({"", false, 0, 0, TakeLength(track, "ZERO")});
      } else if (Accept("FILE") || Accept("AUDIOFILE")) {
        track.pieces.push_back(FilePiece(track, false));
      } else if (Accept("DATAFILE")) {
        track.pieces.push_back(FilePiece(track, true));
      } else if (Is("FIFO")) {
        throw Fail("FIFO reads a pipe, which can be read once only");
      } else if (Accept("START")) {
        // START may come without a time, which is recorded as -1.
        MarkStart(track, token_.kind == Kind::Msf ? TakeMsf("START") : -1);
      } else if (Accept("PREGAP")) {
        if (!track.pieces.empty()) throw Fail("PREGAP comes after the track's data");
        const std::int64_t frames = TakeMsf("PREGAP");
        // Laid down before MarkStart, so that the gap counts among the pieces before the start:
        // PREGAP 00:02:00 gives an audio track a piece of 88200 sample frames, startPieces 1 and
        // startFrames 150.
        track.pieces.push_back({"", false, 0, 0, frames * (track.audio ? 588 : track.blockBytes)});
        MarkStart(track, frames);
      } else {
        throw NoStatement();
      }
    }
    return track;
  }

  Lexer lexer_;
  Token token_;
  // Empty when the file has no map, and then no language is ruled out.
  std::set<std::int64_t> mapped_;  // languages the LANGUAGE_MAP names
  bool marked_ = false;
};

}  // namespace

TocFile ReadTocFile(std::string_view text) { return Parser(text).Parse(); }

}  // namespace tornello
