// The program's arguments: an optional CD device or disc image, --window, --no-lookup, --help,
// --version.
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
  // Whether pressed discs without titles are looked up on MusicBrainz.
  bool lookup = true;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// A file manager names an audio CD by its mount: "cdda://sr0/" or a path ending in
// "cdda:host=sr0". Those become the drive's device, "/dev/sr0"; any other name stays as it is.
std::string DiscFromMountName(const std::string& name);
// A desktop may hand over a local file as a URI (the desktop entry's %u): "file:///a/My%20b.cue"
// and "file://localhost/a/b.cue" become the paths "/a/My b.cue" and "/a/b.cue"; a URI of
// another host, or one that does not decode to a path, stays as it is.
std::string DiscFromFileUri(const std::string& name);
std::string UsageText();

}  // namespace tornello
