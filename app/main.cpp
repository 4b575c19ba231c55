#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/version.h"

int main(int argc, char** argv) {
  using tornello::CommandLine;
  const CommandLine line =
      tornello::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::cout << tornello::UsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << "tornello " << TORNELLO_VERSION << '\n';
      return 0;
    case CommandLine::Action::Usage:
      std::cerr << tornello::UsageText();
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  std::cerr << "tornello: the turntable is not built yet\n";
  return 1;
}
