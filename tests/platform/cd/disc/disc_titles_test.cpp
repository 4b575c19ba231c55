// Titles from cue sheets: the text made fit to show, and the TITLE and PERFORMER lines of a
// real sheet read into the disc's table of contents.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/cd/disc/title_text.h"
#include "platform/cd/image/cue_file_lines.h"
#include "platform/cd/image/image_drive.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

struct TextCase {
  const char* bytes;
  const char* shown;
};

TEST(TitleText, KeepsUtf8ReadsAnythingElseAsLatin1AndDropsControls) {
  const TextCase cases[] = {
      {"Lantern Waltz", "Lantern Waltz"},
      {"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5",
       "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5"},
      {"Caf\xE9 M\xFCller", "Caf\xC3\xA9 M\xC3\xBCller"},  // Latin-1
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                    // overlong: not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0"},                // a surrogate; 0x80 a C1 control
      {"Side\tA\r\n\x1B[31m", "Side A   [31m"},            // controls
      {"A\xC2\x85"
       "B",
       "A B"},  // a C1 control
      {"  padded  ", "padded"},
      {"\x01\x02", ""},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(TitleText(c.bytes), c.shown) << c.bytes;
}

TEST(TitleText, AnySequenceOfBytesGivesValidUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string shown = TitleText(all);
  // Read as Latin-1 (the bytes are not UTF-8), every one of the 191 printable bytes stays.
  EXPECT_EQ(TitleText(shown), shown);
  EXPECT_NE(shown.find("\xC3\xBF"), std::string::npos);
  EXPECT_EQ(shown.find('\x1B'), std::string::npos);
}

TEST(CueTitles, DiscLinesBeforeTheFirstTrackAndTrackLinesAfterEachTrack) {
  const DiscTitles titles = ScanCueTitles(
      "REM COMMENT \"x\"\r\n"
      "PERFORMER \"Various Players\"\r\n"
      "TITLE \"A Turn Around the Parlour\"\r\n"
      "FILE \"disc.bin\" BINARY\r\n"
      "  TRACK 01 AUDIO\r\n"
      "    TITLE \"Lantern Waltz\"\r\n"
      "    PERFORMER \"Trio\"\r\n"
      "    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    INDEX 01 00:10:00\r\n"
      "  track 03 audio\r\n"
      "    title \"Caf\xE9\"\r\n"
      "    TITLE \"\"\r\n");
  EXPECT_EQ(titles.disc, (TitlePair{"A Turn Around the Parlour", "Various Players"}));
  EXPECT_EQ(titles.tracks.size(), 2u);
  EXPECT_EQ(titles.tracks.at(1), (TitlePair{"Lantern Waltz", "Trio"}));
  EXPECT_EQ(titles.tracks.count(2), 0u);
  EXPECT_EQ(titles.tracks.at(3), (TitlePair{"Caf\xC3\xA9", ""}));
}

TEST(CueTitles, ReachTheTableOfContentsOfTheDrive) {
  test::ScratchFolder folder("cue_titles");
  const test::TestDisc disc{{{100}, {120}, {90}}};
  const std::filesystem::path cue = test::WriteBinCue(disc, folder.Path());
  std::stringstream sheet;
  sheet << std::ifstream(cue).rdbuf();
  std::string text = "TITLE \"Disc\"\n" + sheet.str();
  text.insert(text.find("  TRACK 03"), "    PERFORMER \"Second\"\n");
  test::WriteFile(cue, text);

  const DriveReport report = OpenCueSheet(cue)->Poll();
  ASSERT_TRUE(report.toc);
  EXPECT_EQ(report.toc->Titles().disc.title, "Disc");
  EXPECT_EQ(report.toc->Titles().tracks.at(2).performer, "Second");
  EXPECT_EQ(report.toc->Titles().tracks.size(), 1u);

  // A sheet without titles gives none.
  test::WriteBinCue(disc, folder.Path());
  EXPECT_TRUE(OpenCueSheet(cue)->Poll().toc->Titles().Empty());
}

}  // namespace
}  // namespace tornello
