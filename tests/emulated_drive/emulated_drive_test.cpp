// The emulated CD drive as libcdio and the kernel's interface show it: every control action
// the tests use is seen exactly as a real drive would report it.
#include <cdio/cdio.h>
#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/cdrom.h>
#include <mntent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/emulated_drive/drive_control.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

using test::TestDisc;

// Audio 1 at LSN 0, audio 2 at 300 after a 30-frame gap, data 3 at 500; lead-out 650.
TestDisc MixedDisc() { return {{{270}, {200, true, 30}, {150, false}}}; }
// Three audio tracks, one after a second of silence that is in no file.
TestDisc OtherDisc() { return {{{120}, {90, true, 0, 75}, {60}}}; }

// A unique_ptr skips its deleter when it holds null, so a failed cdio_open needs no special case
// here.
struct CdioDeleter {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using Cdio = std::unique_ptr<CdIo_t, CdioDeleter>;

// The constructor writes both disc images into separate folders but inserts neither, so each test
// begins by putting in the disc it needs and then opens the device through libcdio, a plain
// descriptor or both.
class EmulatedDriveTest : public ::testing::Test {
 protected:
  EmulatedDriveTest() {
    std::filesystem::create_directories(folder_ / "a");
    std::filesystem::create_directories(folder_ / "b");
    cueA_ = test::WriteBinCue(MixedDisc(), folder_ / "a");
    cueB_ = test::WriteBinCue(OtherDisc(), folder_ / "b", test::BinOrder::Big);
  }
  // DRIVER_DEVICE leaves it to libcdio to pick the driver for a physical drive. The result is null
  // when the open fails, which some tests expect.
  Cdio OpenCdio() { return Cdio(cdio_open(drive_.Device().c_str(), DRIVER_DEVICE)); }
  // O_NONBLOCK is in the default flags because Linux then opens a CD drive even without a disc.
  // The caller closes the descriptor.
  int OpenFd(int flags = O_RDONLY | O_NONBLOCK) { return ::open(drive_.Device().c_str(), flags); }
  // The disc's audio as libcdio reads it, or empty when the read fails.
  std::vector<std::int16_t> ReadAudio(CdIo_t* cdio, lsn_t lsn, unsigned count) {
    // One audio sector is 2352 bytes, which makes 1176 samples of 16 bits, or 588 for each
    // channel.
    std::vector<std::int16_t> samples(std::size_t{count} * 1176);
    if (cdio_read_audio_sectors(cdio, samples.data(), lsn, count) != DRIVER_OP_SUCCESS) return {};
    return samples;
  }

  // Declaration order matters: drive_ takes its path from folder_, so folder_ must be built first
  // and is destroyed last.
  test::ScratchFolder folder_{"emulated-drive"};
  test::DriveControl drive_{folder_.Path()};
  std::filesystem::path cueA_, cueB_;
};

TEST_F(EmulatedDriveTest, IsTheDefaultDriveAndHoldsTheTableOfContentsOfItsDisc) {
  drive_.Insert(cueA_);
  char* found = cdio_get_default_device(nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found, "/dev/sr0");
  // libcdio allocates this string with malloc and leaves it to the caller to free.
  std::free(found);
  struct stat info {};
  ASSERT_EQ(::stat("/dev/sr0", &info), 0);
  EXPECT_TRUE(S_ISBLK(info.st_mode));
  // 11 is the block major number Linux gives to SCSI CD-ROM drives.
  EXPECT_EQ(major(info.st_rdev), 11u);

  const Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  const TestDisc disc = MixedDisc();
  ASSERT_EQ(cdio_get_num_tracks(cdio.get()), 3);
  EXPECT_EQ(cdio_get_first_track_num(cdio.get()), 1);
  for (int t = 1; t <= 3; ++t) {
    // TrackStart includes the 150 frames (two seconds) that come before LSN 0, so track 2, at LSN
    // 300, has a TrackStart of 450.
    EXPECT_EQ(cdio_get_track_lsn(cdio.get(), static_cast<track_t>(t)), disc.TrackStart(t) - 150)
        << "track " << t;
    // Both sides are reduced to audio or not, since libcdio has several formats for data tracks.
    EXPECT_EQ(cdio_get_track_format(cdio.get(), static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO,
              disc.tracks[static_cast<std::size_t>(t - 1)].audio)
        << "track " << t;
  }
  EXPECT_EQ(cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK), disc.LeadOut() - 150);
  cdio_hwinfo_t hw{};
  ASSERT_TRUE(cdio_get_hwinfo(cdio.get(), &hw));
  EXPECT_STREQ(hw.psz_vendor, "EMULATED");
}

TEST_F(EmulatedDriveTest, TrayAndDiscChangesShowAsTheKernelReportsThem) {
  drive_.Insert(cueA_);
  const int fd = OpenFd();
  ASSERT_GE(fd, 0);
  EXPECT_GT(::ioctl(fd, CDROM_GET_CAPABILITY, 0) & CDC_DRIVE_STATUS, 0);
  // The steps build on one another, so their order is fixed. In the fourth, ready is turned off
  // before the disc goes in, so that the drive is not seen ready in between; the last expects no
  // change because the fourth has already used up the report.
  struct Step {
    const char* what;
    std::function<void()> act;
    int status;
    int changed;
  } steps[] = {
      {"disc in", [] {}, CDS_DISC_OK, 0},
      {"tray opened", [&] { drive_.OpenTray(); }, CDS_TRAY_OPEN, 1},
      {"closed empty", [&] { drive_.Insert(""); }, CDS_NO_DISC, 1},
      {"other disc, spinning up", [&] { drive_.Set("ready", "no"), drive_.Insert(cueB_); },
       CDS_DRIVE_NOT_READY, 1},
      {"ready", [&] { drive_.Set("ready", ""); }, CDS_DISC_OK, 0},
  };
  // What changed before the test began is reported once, and then no more.
  ::ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT);
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT), step.status) << step.what;
    EXPECT_EQ(::ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT), step.changed) << step.what;
    // The kernel reports a change once.
    EXPECT_EQ(::ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT), 0) << step.what;
  }
  // The second disc is still in after the last step. Both discs have three tracks, so it is the
  // start of track 3 that tells them apart.
  const Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  EXPECT_EQ(cdio_get_num_tracks(cdio.get()), 3);
  EXPECT_EQ(cdio_get_track_lsn(cdio.get(), 3), OtherDisc().TrackStart(3) - 150);
  EXPECT_EQ(mmc_get_tray_status(cdio.get()), 0);
  drive_.OpenTray();
  EXPECT_EQ(mmc_get_tray_status(cdio.get()), 1);
  EXPECT_NE(mmc_test_unit_ready(cdio.get(), 0), DRIVER_OP_SUCCESS);
  // Without O_NONBLOCK a drive with its tray open cannot be opened at all.
  errno = 0;
  EXPECT_LT(OpenFd(O_RDONLY), 0);
  EXPECT_EQ(errno, ENOMEDIUM);
  ::close(fd);
}

TEST_F(EmulatedDriveTest, SectorsReadAsTheDiscHoldsThemWithTheFaultsAskedFor) {
  drive_.Insert(cueB_);
  // Samples takes absolute frames, so the expected position is the LSN plus 150: the read at LSN
  // 100 is compared with Samples(250, 40). It covers sectors 100 to 139 and so runs past the end
  // of track 1, which is 120 frames long.
  const TestDisc disc = OtherDisc();
  Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  // A bin file in big-endian order is still delivered as a drive delivers it.
  EXPECT_EQ(ReadAudio(cdio.get(), 100, 40), disc.Samples(250, 40));
  // The end of the range is exclusive: 10 and 11 fail, 12 reads. The read of sectors 8 to 10 shows
  // that one bad sector fails the whole request.
  drive_.AddRange("unreadable", 10, 12);
  EXPECT_TRUE(ReadAudio(cdio.get(), 8, 3).empty());
  EXPECT_TRUE(ReadAudio(cdio.get(), 11, 1).empty());
  EXPECT_EQ(ReadAudio(cdio.get(), 12, 2), disc.Samples(162, 2));
  drive_.AddRange("flaky", 40, 42);
  // A flaky sector reports success but delivers wrong samples the first time; the same read
  // repeated gives the right ones.
  const std::vector<std::int16_t> first = ReadAudio(cdio.get(), 40, 2);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, disc.Samples(190, 2));
  EXPECT_EQ(ReadAudio(cdio.get(), 40, 2), disc.Samples(190, 2));
  // Past the lead-out nothing reads.
  EXPECT_TRUE(ReadAudio(cdio.get(), disc.LeadOut() - 150, 1).empty());
}

TEST_F(EmulatedDriveTest, AudioReadsOfADataTrackFail) {
  drive_.Insert(cueA_);
  Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  // 499 is the last sector before the data track, 500 the first one in it.
  EXPECT_FALSE(ReadAudio(cdio.get(), 499, 1).empty());
  EXPECT_TRUE(ReadAudio(cdio.get(), 500, 1).empty());
}

TEST_F(EmulatedDriveTest, ASlowDriveTakesAtLeastItsTimeForEveryRead) {
  drive_.Insert(cueA_);
  Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  // The delay counts per sector: five at 20,000 microseconds each give the 100 milliseconds
  // expected below.
  drive_.Set("read_us", "20000");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReadAudio(cdio.get(), 0, 5).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(EmulatedDriveTest, OpensAreRefusedAsForAMissingGroupAMountOrAnExclusiveHolder) {
  drive_.Insert(cueA_);
  drive_.Set("denied", "yes");
  // errno is cleared first so that a value left by an earlier call cannot pass for the result of
  // this one.
  errno = 0;
  EXPECT_LT(OpenFd(), 0);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(OpenCdio(), nullptr);
  drive_.Set("denied", "");

  // Looks for the drive in the process's own mount table, where a mount shows but another
  // program's exclusive hold does not.
  const auto listed = [] {
    FILE* table = ::setmntent("/proc/self/mounts", "r");
    bool found = false;
    while (const mntent* entry = ::getmntent(table))
      found = found || std::string(entry->mnt_fsname) == "/dev/sr0";
    ::endmntent(table);
    return found;
  };
  struct Case {
    const char* busy;
    bool mounted;
  } cases[] = {{"mounted", true}, {"holder", false}};
  // Both causes refuse an exclusive open with EBUSY and let a shared one through; what differs is
  // the mount table.
  for (const Case& c : cases) {
    drive_.Set("busy", c.busy);
    errno = 0;
    EXPECT_LT(OpenFd(O_RDONLY | O_NONBLOCK | O_EXCL), 0) << c.busy;
    EXPECT_EQ(errno, EBUSY) << c.busy;
    const int shared = OpenFd();
    EXPECT_GE(shared, 0) << c.busy;
    ::close(shared);
    EXPECT_EQ(listed(), c.mounted) << c.busy;
  }
  drive_.Set("busy", "");
  EXPECT_FALSE(listed());

  // Here the holder is a real descriptor: a second exclusive open fails while the first is open,
  // and succeeds once it is closed.
  const int first = OpenFd(O_RDONLY | O_NONBLOCK | O_EXCL);
  ASSERT_GE(first, 0);
  errno = 0;
  EXPECT_LT(OpenFd(O_RDONLY | O_NONBLOCK | O_EXCL), 0);
  EXPECT_EQ(errno, EBUSY);
  ::close(first);
  const int again = OpenFd(O_RDONLY | O_NONBLOCK | O_EXCL);
  EXPECT_GE(again, 0);
  ::close(again);
  errno = 0;
  EXPECT_LT(OpenFd(O_RDWR | O_NONBLOCK), 0);
  EXPECT_EQ(errno, EROFS);
}

TEST_F(EmulatedDriveTest, AVanishedDriveFailsEveryCallOnItsPathAndOnWhatWasOpen) {
  drive_.Insert(cueA_);
  // Opened before the drive vanishes, because the two failures differ: the path gives ENOENT, this
  // descriptor ENODEV.
  const int fd = OpenFd();
  ASSERT_GE(fd, 0);
  drive_.Set("vanished", "yes");
  struct stat info {};
  errno = 0;
  EXPECT_NE(::stat("/dev/sr0", &info), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_LT(OpenFd(), 0);
  EXPECT_EQ(OpenCdio(), nullptr);
  errno = 0;
  EXPECT_LT(::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT), 0);
  EXPECT_EQ(errno, ENODEV);
  // Plugged in again, it is another device: what was open stays dead.
  drive_.Set("vanished", "");
  EXPECT_LT(::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT), 0);
  // A descriptor opened after the return reaches the new device, which still holds the disc
  // inserted at the start.
  const int fresh = OpenFd();
  EXPECT_EQ(::ioctl(fresh, CDROM_DRIVE_STATUS, CDSL_CURRENT), CDS_DISC_OK);
  ::close(fresh);
  ::close(fd);
}

TEST_F(EmulatedDriveTest, RecordsTheSpeedAskedAndFailsWhatItDoesNotKnow) {
  drive_.Insert(cueA_);
  Cdio cdio = OpenCdio();
  ASSERT_NE(cdio, nullptr);
  drive_.MarkLog();
  EXPECT_EQ(cdio_set_speed(cdio.get(), 4), DRIVER_OP_SUCCESS);
  // The two counts work together: the shorter text shows that there was a single request, the
  // longer one that it was for 4x.
  EXPECT_EQ(drive_.LogWith("speed asked").size(), 1u);
  EXPECT_EQ(drive_.LogWith("speed asked 4x").size(), 1u);
  // mmc_set_speed takes kB/s and not a multiple. Single speed is about 176 kB/s, so 8 * 176 = 1408
  // is logged as 8x.
  EXPECT_EQ(mmc_set_speed(cdio.get(), 8 * 176, 0), DRIVER_OP_SUCCESS);
  EXPECT_EQ(drive_.LogWith("SET CD SPEED read=1408 kB/s speed=8x").size(), 1u);

  const int fd = OpenFd();
  errno = 0;
  // A request the drive does not know fails with ENOTTY and also leaves a log entry, so an
  // unsupported call can be traced.
  EXPECT_LT(::ioctl(fd, CDROMPLAYMSF, nullptr), 0);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(drive_.LogWith("unknown ioctl").size(), 1u);
  ::close(fd);
  mmc_cdb_t cdb{};
  cdb.field[0] = 0xa8;  // READ(12), which a CD drive of this kind does not take
  unsigned char buffer[2352];
  EXPECT_NE(mmc_run_cmd(cdio.get(), 0, &cdb, SCSI_MMC_DATA_READ, sizeof buffer, buffer),
            DRIVER_OP_SUCCESS);
  EXPECT_EQ(drive_.LogWith("unknown mmc command 0xa8").size(), 1u);
}

}  // namespace
}  // namespace tornello
