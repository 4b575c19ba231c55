// The program's arguments: none, one CD device or disc image, --help or --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tornello {

struct CommandLine {
  enum class Action { Run, Help, Version, Usage } action = Action::Run;
  // Empty for the system's default drive.
  std::string disc;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace tornello
