// The program's arguments: an optional CD device or disc image, --window, --help, --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tornello {

struct CommandLine {
  enum class Action { Run, Help, Version, Usage } action = Action::Run;
  // Empty for the system's default drive.
  std::string disc;
  bool windowed = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace tornello
