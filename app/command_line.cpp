#include "app/command_line.h"

namespace tornello {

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
    } else if (arg.empty() || arg.front() == '-' || discGiven) {
      line.action = CommandLine::Action::Usage;
      return line;
    } else {
      line.disc = DiscFromMountName(arg);
      discGiven = true;
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: tornello [--window] [DISC]\n"
         "Plays an audio CD on a turntable.\n\n"
         "DISC is a CD device (/dev/sr0) or a disc image (.cue, .toc, .nrg);\n"
         "without it the system's default CD drive is used.\n\n"
         "  --window   show the turntable in a window instead of full screen\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

}  // namespace tornello
