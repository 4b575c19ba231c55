/*
 * Runs tables of arguments and names through the command-line parser and through the two functions
 * that turn a desktop's name for a disc into a path. Each failure prints the input it belongs to,
 * so a new form needs only a new row. The name functions are checked alone first and then through
 * ParseCommandLine, which shows that the parser applies them.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

using Action = CommandLine::Action;

// One row of the parser's table. A row that leaves out the last two fields expects windowed false
// and lookup true.
struct Case {
  std::vector<std::string> args;
  Action action;
  std::string disc;
  bool windowed = false;
  bool lookup = true;
};

TEST(CommandLine, ParsesEachForm) {
  const std::vector<Case> cases = {
      {{}, Action::Run, ""},
      {{"/dev/sr1"}, Action::Run, "/dev/sr1"},
      {{"demo.cue"}, Action::Run, "demo.cue"},
      {{"--help"}, Action::Help, ""},
      {{"-h"}, Action::Help, ""},
      {{"--version"}, Action::Version, ""},
      {{"--frobnicate"}, Action::Usage, ""},
      {{"a.cue", "b.cue"}, Action::Usage, ""},
      {{""}, Action::Usage, ""},
      {{"--window"}, Action::Run, "", true},
      {{"--window", "demo.cue"}, Action::Run, "demo.cue", true},
      {{"demo.cue", "--window"}, Action::Run, "demo.cue", true},
      {{"--window", "a.cue", "b.cue"}, Action::Usage, ""},
      {{"demo.cue", "--version"}, Action::Version, ""},
      {{"--no-lookup"}, Action::Run, "", false, false},
      {{"--no-lookup", "--window", "/dev/sr1"}, Action::Run, "/dev/sr1", true, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
    // The remaining fields are compared for Run alone, so the "demo.cue", "--version" row makes no
    // demand on disc.
    if (line.action != Action::Run) continue;
    EXPECT_EQ(line.disc, c.disc) << testing::PrintToString(c.args);
    EXPECT_EQ(line.windowed, c.windowed) << testing::PrintToString(c.args);
    EXPECT_EQ(line.lookup, c.lookup) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, AnAudioCdNamedByItsMountBecomesItsDrive) {
  const std::pair<std::string, std::string> cases[] = {
      {"cdda://sr0/", "/dev/sr0"},
      {"cdda://sr1", "/dev/sr1"},
      {"/run/user/1000/gvfs/cdda:host=sr0", "/dev/sr0"},
      {"/run/user/1000/gvfs/cdda:host=sr0/", "/dev/sr0"},
      {"cdda://../etc/", "cdda://../etc/"},
      {"cdda://", "cdda://"},
      {"album.cue", "album.cue"},
      {"/dev/sr0", "/dev/sr0"},
  };
  for (const auto& [name, disc] : cases) {
    EXPECT_EQ(DiscFromMountName(name), disc) << name;
  }
  EXPECT_EQ(ParseCommandLine({"cdda://sr0/"}).disc, "/dev/sr0");
}

// Escapes are decoded once: "100%25.cue" becomes "100%.cue". One bad escape keeps the whole name
// as it came, whether cut short, not hexadecimal, a zero byte or an encoded slash.
TEST(CommandLine, ALocalFileUriBecomesItsPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"file:///home/me/album.cue", "/home/me/album.cue"},
      {"file:///home/me/My%20Album%c3%a9.cue", "/home/me/My Album\xc3\xa9.cue"},
      {"file://localhost/srv/a.toc", "/srv/a.toc"},
      {"file:///100%25.cue", "/100%.cue"},
      // Another machine's file, or a name that decodes to no path, stays as it came.
      {"file://nas/music/a.cue", "file://nas/music/a.cue"},
      {"file://", "file://"},
      {"file:///a%2.cue", "file:///a%2.cue"},
      {"file:///a%zz.cue", "file:///a%zz.cue"},
      {"file:///a%", "file:///a%"},
      {"file:///a%00b.cue", "file:///a%00b.cue"},
      {"file:///a%2fb.cue", "file:///a%2fb.cue"},
      {"/home/me/My%20Album.cue", "/home/me/My%20Album.cue"},
      {"cdda://sr0/", "cdda://sr0/"},
  };
  for (const auto& [name, disc] : cases) {
    EXPECT_EQ(DiscFromFileUri(name), disc) << name;
  }
  // A file manager's URI of a mounted audio CD leads to its drive.
  EXPECT_EQ(ParseCommandLine({"file:///run/user/1000/gvfs/cdda:host=sr1"}).disc, "/dev/sr1");
  EXPECT_EQ(ParseCommandLine({"--window", "file:///tmp/a%20b.cue"}).disc, "/tmp/a b.cue");
}

}  // namespace
}  // namespace tornello
