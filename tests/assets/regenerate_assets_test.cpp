// The artwork tools, run afresh into an empty folder, write exactly the committed files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/assets/stored_assets.h"

namespace tornello {
namespace {

namespace fs = std::filesystem;

// Owns a new temporary folder for its lifetime. The destructor removes it even when a failed
// ASSERT leaves the test early.
class FreshFolder {
 public:
  FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "tornello-assets-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
    // afterwards the string holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
    path_ = pattern;
  }
  ~FreshFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int RunTool(const std::string& tool, const fs::path& folder) {
  // The single quotes keep a path with spaces together as one shell word.
  const std::string command = "'" + std::string(TORNELLO_BINARY_DIR) + "/tools/artwork/" + tool +
                              "' '" + folder.string() + "'";
  // The result is zero only when the shell ran the tool and it exited with zero.
  return std::system(command.c_str());
}

TEST(RegeneratedAssets, TheToolsReproduceEveryCommittedFileByteForByte) {
  FreshFolder folder;
  ASSERT_EQ(RunTool("draw_pictures", folder.path()), 0);
  ASSERT_EQ(RunTool("synth_sounds", folder.path()), 0);
  // The sounds are listed by hand, while picture names come from the catalogue, so a new picture
  // is covered without a change here.
  std::vector<std::string> files = {"ArmDown.wav", "Trace.wav", "Click.wav"};
  for (const std::string& name : test::CatalogueNames()) {
    files.push_back(fs::path(test::PicturePath(name)).filename().string());
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const auto fresh = test::ReadBytes((folder.path() / file).string());
    const auto committed = test::ReadBytes(test::AssetPath(file));
    EXPECT_EQ(fresh.size(), committed.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both files.
    EXPECT_TRUE(fresh == committed);
  }
  // Nothing else is written.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path()), {})),
            files.size());
}

}  // namespace
}  // namespace tornello
