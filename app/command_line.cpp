#include "app/command_line.h"

namespace tornello {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  if (args.size() > 1) {
    line.action = CommandLine::Action::Usage;
    return line;
  }
  const std::string& arg = args.front();
  if (arg == "--help" || arg == "-h") {
    line.action = CommandLine::Action::Help;
  } else if (arg == "--version") {
    line.action = CommandLine::Action::Version;
  } else if (arg.empty() || (arg.size() > 1 && arg.front() == '-')) {
    line.action = CommandLine::Action::Usage;
  } else {
    line.disc = arg;
  }
  return line;
}

std::string UsageText() {
  return "Usage: tornello [DISC]\n"
         "Plays an audio CD on a turntable.\n\n"
         "DISC is a CD device (/dev/sr0) or a disc image (.cue, .toc, .nrg);\n"
         "without it the system's default CD drive is used.\n\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

}  // namespace tornello
