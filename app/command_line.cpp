/*
 * Turns the program's arguments into a CommandLine and holds the usage text. Arguments are read
 * from left to right, and a request for help or the version, or an argument that does not fit,
 * ends the reading at once, so what follows is not looked at. A disc argument passes through two
 * rewriters, from file URI to path and then from mount name to device, each handing back a name it
 * does not recognise. Whether the disc exists is not checked here.
 */
#include "app/command_line.h"

#include <string_view>

namespace tornello {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes undone; nullopt for a broken escape, a NUL (no path holds one) or an escaped "/"
// (a name's character, which no file name holds).
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: for a text ending in "%4", i + 2 equals the size and the escape
    // is refused before anything past the end is read.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char c = static_cast<char>(high * 16 + low);
    if (c == '\0' || c == '/') return std::nullopt;
    out += c;
    // Together with the loop's own step this passes the whole escape, so its result is not decoded
    // again: "%2541" gives "%41", not "A".
    i += 2;
  }
  return out;
}

}  // namespace

std::string DiscFromFileUri(const std::string& name) {
  constexpr std::string_view kScheme = "file://";
  if (name.rfind(kScheme, 0) != 0) return name;
  const std::size_t slash = name.find('/', kScheme.size());
  if (slash == std::string::npos) return name;
  const std::string_view host(name.data() + kScheme.size(), slash - kScheme.size());
  if (!host.empty() && host != "localhost") return name;
  return PercentDecoded(std::string_view(name).substr(slash)).value_or(name);
}

std::string DiscFromMountName(const std::string& name) {
  std::string host;
  if (name.rfind("cdda://", 0) == 0) {
    host = name.substr(7);
  } else if (const auto at = name.rfind("/cdda:host="); at != std::string::npos) {
    host = name.substr(at + 11);
  } else {
    return name;
  }
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Only a plain device name: nothing that could lead the path elsewhere.
  const bool plain = !host.empty() && host.find_first_of("/.") == std::string::npos;
  return plain ? "/dev/" + host : name;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool discGiven = false;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (arg == "--window") {
      line.windowed = true;
    } else if (arg == "--no-lookup") {
      line.lookup = false;
    } else if (arg.empty() || arg.front() == '-' || discGiven) {
      // An unknown option, a lone "-", an empty argument or a second disc.
      line.action = CommandLine::Action::Usage;
      return line;
    } else {
      // The URI is decoded first, since an escaped mark such as "cdda%3Ahost=sr0" is a mount name
      // only once it reads "cdda:host=sr0".
      line.disc = DiscFromMountName(DiscFromFileUri(arg));
      discGiven = true;
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: tornello [--window] [--no-lookup] [DISC]\n"
         "Plays an audio CD on a turntable.\n\n"
         "DISC is a CD device (/dev/sr0) or a disc image (.cue, .toc, .nrg), also as a\n"
         "file:// URI; without it the system's default CD drive is used.\n\n"
         "  --window     show the turntable in a window instead of full screen\n"
         "  --no-lookup  never ask MusicBrainz for the titles of a disc without CD-Text\n"
         "  --help       show this text\n"
         "  --version    show the version\n\n"
         "The buttons on the picture answer the mouse. Keys:\n"
         "  Esc          end the program\n"
         "  F12          write the screen's colour table to SnapPal.pal in the current folder\n\n"
         "The manual: man tornello\n";
}

}  // namespace tornello
