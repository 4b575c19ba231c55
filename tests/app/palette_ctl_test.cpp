/*
 * Checks that a 256-entry colour table is saved as JASC-PAL text byte for byte, and that a failed
 * save throws the expected message and leaves no partial file. The fixture gives each of its tests
 * a private directory and removes it afterwards, so entry counts see only that test's files.
 * Failures that need lowered privileges or a size limit are provoked in a child process, which
 * reports by exit code before the parent inspects the directory.
 */
#include "app/palette_ctl.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace tornello {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ColorTable Filled(RgbQuad entry) {
  ColorTable table;
  table.fill(entry);
  return table;
}

// Child processes of the death tests: exit 0 when the expected error came.
void WriteIntoReadOnlyDirectory(const fs::path& dir) {
  using fs::perms;
  // Others need read and execute too, because the child may become an unprivileged user before it
  // enters the directory.
  fs::permissions(dir, perms::owner_read | perms::owner_exec | perms::group_read |
                           perms::group_exec | perms::others_read | perms::others_exec);
  // Root bypasses directory permissions, so privileges are dropped. The group goes first, since
  // setgid would fail once the user is no longer root.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
  // Entering the directory lets the file be saved by its bare name, which keeps the expected
  // message fixed.
  if (chdir(dir.c_str()) != 0) std::_Exit(4);
  try {
    SavePaletteFile(Filled(Rgb(0, 0, 0)), "SnapPal.pal");
  } catch (const std::runtime_error& e) {
    std::_Exit(std::string(e.what()) == "ﾌｧｲﾙ SnapPal.pal を作成できません" ? 0 : 5);
  }
  std::_Exit(6);
}

void WriteWithFileSizeLimit(const fs::path& file) {
  // The default action of SIGXFSZ ends the process; when it is ignored, a write past the limit
  // returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  // The table saved below needs 21 + 256 * 13 = 3349 bytes, so a limit of 1000 stops it partway.
  const rlimit limit{1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
  try {
    SavePaletteFile(Filled(Rgb(200, 200, 200)), file.string());
  } catch (const std::runtime_error& e) {
    std::_Exit(std::string(e.what()) == "ｽﾄﾘｰﾑへの書き込みｴﾗｰ" ? 0 : 5);
  }
  std::_Exit(6);
}

class PaletteFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("palette-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The read-only test takes write permission away from this directory, so it is given back
    // before the clean-up.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::vector<fs::path> Entries() const {
    return {fs::directory_iterator(dir_), fs::directory_iterator()};
  }

  fs::path dir_;
};

TEST_F(PaletteFile, WritesTheTableByteForByte) {
  ColorTable mixed = Filled(Rgb(1, 22, 133));
  // The members run blue, green, red, reserved, so this entry must come out as "255 0 128", while
  // Rgb takes red first.
  mixed[0] = RgbQuad{128, 0, 255, 99};  // the reserved byte is never written
  mixed[255] = Rgb(0, 100, 9);
  std::string mixedText = "JASC-PAL\r\n0100\r\n256\r\n255 0 128\r\n";
  for (int i = 1; i < 255; ++i) mixedText += "1 22 133\r\n";
  mixedText += "0 100 9\r\n";

  struct Case {
    const char* name;
    ColorTable table;
    std::size_t size;
    std::string colourLine;
  };
  // The header takes 10 + 6 + 5 = 21 bytes. Black lines take 7 bytes each, giving 21 + 256 * 7 =
  // 1813, and the longest lines take 13, giving 3349.
  const Case cases[] = {
      {"all black", Filled(Rgb(0, 0, 0)), 1813, "0 0 0\r\n"},
      {"all 255", Filled(Rgb(255, 255, 255)), 3349, "255 255 255\r\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / "SnapPal.pal";
    SavePaletteFile(c.table, file.string());
    const std::string text = ReadFile(file);
    EXPECT_EQ(text.size(), c.size) << c.name;
    std::string expected = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) expected += c.colourLine;
    EXPECT_EQ(text, expected) << c.name;
  }
  SavePaletteFile(mixed, (dir_ / "SnapPal.pal").string());
  EXPECT_EQ(ReadFile(dir_ / "SnapPal.pal"), mixedText);
}

TEST_F(PaletteFile, TwoWritesLeaveOneFileWithTheSameContent) {
  const ColorTable table = Filled(Rgb(10, 200, 30));
  const fs::path file = dir_ / "SnapPal.pal";
  SavePaletteFile(table, file.string());
  const std::string first = ReadFile(file);
  SavePaletteFile(table, file.string());
  EXPECT_EQ(ReadFile(file), first);
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(PaletteFile, ReplacesAnExistingFile) {
  const fs::path file = dir_ / "SnapPal.pal";
  // The old content is longer than the 1813 bytes of the new file, so any tail left from it would
  // show in the size.
  std::ofstream(file) << std::string(5000, 'x');
  SavePaletteFile(Filled(Rgb(0, 0, 0)), file.string());
  EXPECT_EQ(fs::file_size(file), 1813u);
}

TEST_F(PaletteFile, AMissingDirectoryGivesTheCreationMessage) {
  const std::string name = (dir_ / "no such folder" / "SnapPal.pal").string();
  try {
    SavePaletteFile(Filled(Rgb(0, 0, 0)), name);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "ﾌｧｲﾙ " + name + " を作成できません");
  }
}

// Run in a child that is not root, so that permissions hold even when the tests run as root.
TEST_F(PaletteFile, AReadOnlyDirectoryGivesTheCreationMessageAndNoFile) {
  EXPECT_EXIT(WriteIntoReadOnlyDirectory(dir_), testing::ExitedWithCode(0), "");
  EXPECT_TRUE(Entries().empty());
}

// A file-size limit makes the write fall short exactly as a full disk does.
TEST_F(PaletteFile, AShortWriteGivesTheWriteMessageAndKeepsTheOldFile) {
  const fs::path file = dir_ / "SnapPal.pal";
  const ColorTable old = Filled(Rgb(1, 2, 3));
  SavePaletteFile(old, file.string());
  const std::string before = ReadFile(file);
  // The limit binds only the child, so the parent can still read the file and compare it with the
  // earlier table.
  EXPECT_EXIT(WriteWithFileSizeLimit(file), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(Entries().size(), 1u) << "the temporary file was left behind";
}

TEST(PaletteFileText, TakesRedGreenBlueFromTheThirdSecondAndFirstBytes) {
  ColorTable table{};
  table[7] = RgbQuad{3, 2, 1, 250};
  const std::string text = PaletteFileText(table);
  const std::string header = "JASC-PAL\r\n0100\r\n256\r\n";
  std::string expected = header;
  for (int i = 0; i < 256; ++i) expected += i == 7 ? "1 2 3\r\n" : "0 0 0\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace tornello
