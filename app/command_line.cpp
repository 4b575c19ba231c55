#include "app/command_line.h"

namespace tornello {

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
      line.disc = arg;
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
