// What a drop names as the disc: a rip's folder, or all of a rip's files at once.
#include "app/dropped_disc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

// One drop and its outcome. A row fills either disc or said, not both; said has a default so that
// rows with a chosen path can omit it.
struct Drop {
  const char* what;
  std::vector<std::string> files;    // made in the scratch folder ("x/" makes a folder)
  std::vector<std::string> dropped;  // from the scratch folder
  std::string disc;                  // the path chosen, or empty where the drop is refused
  std::vector<std::string> said{};   // words of the refusal
};

// A single file is taken whatever its kind, several files must include exactly one disc image, and
// a folder is searched for its one image. Entries are made in the order listed, so a folder stands
// ahead of what it holds.
const Drop kDrops[] = {
    {"one disc image", {"a.cue"}, {"a.cue"}, "a.cue"},
    {"one other file, left to the opening to refuse", {"a.txt"}, {"a.txt"}, "a.txt"},
    {"a rip's every file",
     {"a.cue", "1.wav", "2.wav", "3.wav", "a.log", "a.jpg"},
     {"a.cue", "1.wav", "2.wav", "3.wav", "a.log", "a.jpg"},
     "a.cue"},
    {"a TOC file in other letter case among sound files",
     {"A.TOC", "a.bin"},
     {"a.bin", "A.TOC"},
     "A.TOC"},
    {"files of which none is a disc image",
     {"1.wav", "2.wav", "a.log"},
     {"1.wav", "2.wav", "a.log"},
     "",
     {"none of the 3 files dropped is a disc image", ".cue, .toc or .nrg"}},
    {"two disc images among others",
     {"a.cue", "b.nrg", "1.wav"},
     {"a.cue", "b.nrg", "1.wav"},
     "",
     {"2 of the 3 files dropped are disc images", "drop one"}},
    {"a rip's folder", {"rip/", "rip/a.cue", "rip/1.flac", "rip/cover.jpg"}, {"rip"}, "rip/a.cue"},
    {"a folder whose sheet's name is a folder's too",
     {"rip/", "rip/old.cue/", "rip/a.nrg"},
     {"rip"},
     "rip/a.nrg"},
    {"a folder of no disc image",
     {"rip/", "rip/1.flac"},
     {"rip"},
     "",
     {"rip: ", "the folder holds no disc image"}},
    {"a folder of two disc images",
     {"rip/", "rip/a.cue", "rip/a.toc"},
     {"rip"},
     "",
     {"rip: ", "the folder holds 2 disc images", "drop one"}},
};

class DroppedDiscTest : public ::testing::TestWithParam<Drop> {};

TEST_P(DroppedDiscTest, ChoosesTheOneDiscImageOrSaysWhyNotOnce) {
  const Drop& drop = GetParam();
  test::ScratchFolder folder("drop");
  for (const std::string& file : drop.files) {
    // "rip/old.cue/" thus becomes a folder with a sheet's name, which must not count as a second
    // image beside a.nrg.
    if (file.back() == '/') {
      std::filesystem::create_directories(folder / file);
    } else {
      // The content is no valid disc image, so these rows pass only if the choice does not depend
      // on it.
      test::WriteFile(folder / file, "x");
    }
  }
  std::vector<std::string> paths;
  for (const std::string& path : drop.dropped) paths.push_back((folder / path).string());
  // An empty disc marks a row that expects a refusal, checked further down.
  if (!drop.disc.empty()) {
    EXPECT_EQ(DroppedDisc(paths), (folder / drop.disc).string());
    return;
  }
  try {
    DroppedDisc(paths);
    // Reached only when nothing was thrown; without it a missing refusal would pass unnoticed.
    FAIL() << drop.what << ": no refusal";
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    for (const std::string& word : drop.said)
      EXPECT_NE(text.find(word), std::string::npos) << drop.what << ": " << text;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// "a rip's folder" becomes "a_rip_s_folder". Two descriptions must not differ in punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Drops, DroppedDiscTest, ::testing::ValuesIn(kDrops), [](const auto& info) {
  std::string name = info.param.what;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
}  // namespace tornello
