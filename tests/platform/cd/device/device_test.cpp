// Physical drives, as far as a machine without a CD drive can show them: the exclusive claim
// and the errors for paths that are no drive.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/cd/device/device_claim.h"
#include "platform/cd/media_player.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

TEST(DeviceClaim, ASecondClaimOnTheSameDriveIsRefusedUntilTheFirstEnds) {
  test::ScratchFolder folder("claim");
  const std::string drive = (folder / "drive").string();
  test::WriteFile(drive, "");
  {
    DeviceClaim first(drive);
    try {
      DeviceClaim second(drive);
      FAIL() << "claimed twice";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), drive + ": the drive is in use by another program");
    }
  }
  EXPECT_NO_THROW(DeviceClaim again(drive));
}

TEST(DeviceDrive, PathsThatAreNoDriveGiveClearErrors) {
  struct Case {
    const char* path;
    const char* said;
  } cases[] = {{"/dev/null", "/dev/null: not a CD drive"},
               {"/dev/sr97", "/dev/sr97: No such file or directory"}};
  ManualClock clock;
  for (const Case& c : cases) {
    TMediaPlayer player(c.path, clock, nullptr);
    try {
      player.Open();
      FAIL() << c.path << " opened";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.said);
    }
    EXPECT_FALSE(player.IsOpen());
  }
}

}  // namespace
}  // namespace tornello
