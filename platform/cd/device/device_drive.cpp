#include "platform/cd/device/device_drive.h"

#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cd/cdio/cdio_messages.h"
#include "platform/cd/cdio/cdio_toc.h"
#include "platform/cd/device/device_claim.h"
#include "platform/handles/cdio_handles.h"

namespace tornello {

namespace {

// Half a second: often enough to notice a tray, seldom enough to leave the drive alone.
constexpr int kPollMs = 500;
// A low speed keeps the drive quiet; four times real time still reads well ahead.
constexpr int kReadSpeed = 4;
// Paranoia reads this much in one block, twice to verify it, before it hands out the block's
// first frame: 4 s of sound, read twice in 2 s at four times real time, 2.7 s at three. Its
// own default (1200, 16 s of sound) keeps a drive at 3.3x busy 10 s before a frame comes back.
constexpr int kParanoiaBlockSectors = 300;
// Retries of a sector paranoia cannot verify before it gives up on it.
constexpr int kReadRetries = 20;
// What paranoia may spend on one read of the drive thread before the rest of it is read
// without its checks: a stretch of damage never holds the drive for more than this, half the
// ring's low water. A sound drive at 2x reads a block twice within it.
constexpr auto kParanoiaBudget = std::chrono::seconds(4);
// After an unreadable sector, or paranoia out of its budget, this many sectors are read one by
// one without paranoia: it would read around the damage again.
constexpr int kPlainSectors = kFramesPerSecond;

using Steady = std::chrono::steady_clock;
using ReadAudio = long (*)(cdrom_drive_t*, void*, lsn_t, long);

// What paranoia's reads of the drive came to during one call of it. Paranoia's callback tells
// nothing of who asked, so the drive thread keeps its watch where the reads can find it.
struct ReadWatch {
  ReadAudio read = nullptr;  // the drive's own read, which this watch stands in front of
  Steady::time_point deadline;
  bool failed = false;   // a request came back short: the frame paranoia hands out is not trusted
  bool expired = false;  // the budget is spent: the drive is no longer asked through paranoia
};
thread_local ReadWatch* watch = nullptr;

// Paranoia's reads, all of them made within DeviceDrive::Read, where the watch is set. Paranoia
// gives up at once on a read that fails with ENOMEDIUM, wherever it is in its retries.
long WatchedRead(cdrom_drive_t* drive, void* samples, lsn_t from, long sectors) {
  ReadWatch& w = *watch;
  if (Steady::now() >= w.deadline) {
    w.expired = true;
    errno = ENOMEDIUM;
    return -1;
  }
  const long got = w.read(drive, samples, from, sectors);
  if (got < sectors) w.failed = true;
  return got;
}

void IgnoreProgress(long, paranoia_cb_mode_t) {}

bool IsSilent(const std::int16_t* frame) {
  return std::all_of(frame, frame + kSamplesPerFrame, [](std::int16_t s) { return s == 0; });
}

class DeviceDrive final : public Drive {
 public:
  explicit DeviceDrive(const std::string& path) : path_(path), claim_(path) {
    if (::ioctl(claim_.Fd(), CDROM_GET_CAPABILITY, 0) < 0)
      throw std::runtime_error(path_ + ": not a CD drive");
  }

  int PollIntervalMs() const override { return kPollMs; }

  DriveReport Poll() override {
    const int status = ::ioctl(claim_.Fd(), CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status < 0 && (errno == ENODEV || errno == ENXIO || errno == EIO)) {
      // The drive has gone (a USB drive pulled out): nothing is in it any more.
      Forget();
      return {DriveState::Open, nullptr};
    }
    // Any media change seen by the kernel since the last poll means another disc.
    const bool changed = ::ioctl(claim_.Fd(), CDROM_MEDIA_CHANGED, CDSL_CURRENT) > 0;
    switch (status) {
      case CDS_NO_DISC:
      case CDS_TRAY_OPEN:
        Forget();
        return {DriveState::Open, nullptr};
      case CDS_DISC_OK:
        if (changed || !toc_) Load();
        if (!toc_) return {DriveState::NotReady, nullptr};
        return {DriveState::Ready, toc_};
      default:
        Forget();
        return {DriveState::NotReady, nullptr};
    }
  }

  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    std::fill(samples, samples + std::size_t{kSamplesPerFrame} * count, std::int16_t{0});
    const lsn_t lsn = address - kLeadInFrames;
    if (!paranoia_) {
      // A drive paranoia cannot drive is still read, only without its checks.
      if (cdio_ && cdio_read_audio_sectors(cdio_.get(), samples, lsn,
                                           static_cast<unsigned>(count)) != DRIVER_OP_SUCCESS)
        std::fill(samples, samples + std::size_t{kSamplesPerFrame} * count, std::int16_t{0});
      return;
    }
    ReadWatch w{readAudio_, Steady::now() + kParanoiaBudget};
    watch = &w;
    for (int i = 0; i < count; ++i) {
      std::int16_t* out = samples + std::size_t{kSamplesPerFrame} * i;
      const lsn_t at = lsn + i;
      if (at < plainUntil_ || w.expired) {
        ReadAlone(at, out);
        continue;
      }
      if (at != paranoiaAt_) cdio_paranoia_seek(paranoia_.get(), at, SEEK_SET);
      w.failed = false;
      const std::int16_t* frame =
          cdio_paranoia_read_limited(paranoia_.get(), &IgnoreProgress, kReadRetries);
      paranoiaAt_ = frame != nullptr ? at + 1 : -1;
      // Around a failed read paranoia's frame may lie outside what it holds: never looked at.
      if (frame != nullptr && !w.failed && !IsSilent(frame)) {
        std::memcpy(out, frame, kBytesPerFrame);
        continue;
      }
      if (frame == nullptr) plainUntil_ = at + kPlainSectors;
      // Paranoia gives up on whole blocks around an unreadable sector, and hands their
      // sectors back silent: read alone, each one plays if it can be read at all.
      ReadAlone(at, out);
    }
    watch = nullptr;
  }

 private:
  // One sector without paranoia; an unreadable one stays silent, and the sectors after it are
  // read alone too.
  void ReadAlone(lsn_t at, std::int16_t* out) {
    if (cdio_read_audio_sectors(cdio_.get(), out, at, 1) == DRIVER_OP_SUCCESS) return;
    std::fill(out, out + kSamplesPerFrame, std::int16_t{0});
    plainUntil_ = std::max(plainUntil_, at + kPlainSectors);
  }

  void Forget() {
    paranoia_.reset();
    cdda_.reset();
    cdio_.reset();
    toc_.reset();
  }

  // libcdio keeps the first table of contents it reads for as long as its handle lives, so a
  // new disc needs a new handle; the claim on the drive stays open throughout.
  void Load() {
    Forget();
    CdioMessages messages;
    cdio_.reset(cdio_open(path_.c_str(), DRIVER_DEVICE));
    if (!cdio_) return;
    try {
      toc_ = std::make_shared<const DiscToc>(ReadCdioToc(cdio_.get()));
    } catch (const std::invalid_argument&) {
      Forget();
      return;
    }
    cdda_.reset(cdio_cddap_identify_cdio(cdio_.get(), CDDA_MESSAGE_FORGETIT, nullptr));
    if (!cdda_) return;
    // Drives deliver CD audio least significant byte first; guessing it from the sound can
    // guess wrong on quiet discs.
    cdda_->bigendianp = 0;
    if (cdio_cddap_open(cdda_.get()) != 0) {
      cdda_.reset();
      return;
    }
    cdio_cddap_speed_set(cdda_.get(), kReadSpeed);
    readAudio_ = cdda_->read_audio;
    cdda_->read_audio = &WatchedRead;
    paranoia_.reset(cdio_paranoia_init(cdda_.get()));
    if (paranoia_) {
      cdio_paranoia_modeset(paranoia_.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
      cdio_paranoia_cachemodel_size(paranoia_.get(), kParanoiaBlockSectors);
    }
    paranoiaAt_ = -1;
    plainUntil_ = 0;
  }

  std::string path_;
  DeviceClaim claim_;
  CdioHandle cdio_;
  CddaOnCdio cdda_;
  ParanoiaHandle paranoia_;
  std::shared_ptr<const DiscToc> toc_;
  ReadAudio readAudio_ = nullptr;
  lsn_t paranoiaAt_ = -1;  // where paranoia reads next; -1: it must be told
  lsn_t plainUntil_ = 0;   // sectors before this are read without paranoia
};

// A drive that libcdio passed over because it could not open it (no permission, most often):
// opening it by name tells the user why.
std::string UnopenedDrive() {
  static const char* const kNames[] = {"/dev/cdrom", "/dev/sr0", "/dev/sr1", "/dev/sr2",
                                       "/dev/sr3"};
  for (const char* name : kNames) {
    struct stat info {};
    if (::stat(name, &info) == 0 && S_ISBLK(info.st_mode)) return name;
  }
  return {};
}

}  // namespace

std::unique_ptr<Drive> OpenDefaultDevice() {
  QuietCdioLog();
  char* device = cdio_get_default_device(nullptr);
  if (device == nullptr) {
    const std::string unopened = UnopenedDrive();
    if (unopened.empty()) {
      throw std::runtime_error(
          "no CD drive found\n(a disc image can be named on the command line: tornello album.cue)");
    }
    return OpenDevice(unopened);
  }
  const std::string path = device;
  std::free(device);
  return OpenDevice(path);
}

std::unique_ptr<Drive> OpenDevice(const std::string& path) {
  QuietCdioLog();
  return std::make_unique<DeviceDrive>(path);
}

}  // namespace tornello
