#include "platform/cd/device/device_claim.h"

#include <fcntl.h>
#include <mntent.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_fault.h"

namespace tornello {

namespace {

std::runtime_error InUse(const std::string& path) {
  return FileFault(path, "the drive is in use by another program");
}

std::runtime_error Failed(const std::string& path, int error) {
  if (error == EACCES || error == EPERM)
    return FileFault(path, std::string(std::strerror(error)) +
                               " (to use the drive, add your user to the cdrom group: "
                               "sudo adduser $USER cdrom, then log in again)");
  return FileFault(path, std::strerror(error));
}

// Whether a file system on the disc in this drive is mounted: the desktop mounts the data
// session of an enhanced CD by itself.
bool IsMounted(const std::string& path) {
  struct stat drive {};
  if (::stat(path.c_str(), &drive) != 0 || !S_ISBLK(drive.st_mode)) return false;
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (table == nullptr) return false;
  bool mounted = false;
  while (const mntent* entry = ::getmntent(table)) {
    struct stat source {};
    if (::stat(entry->mnt_fsname, &source) == 0 && S_ISBLK(source.st_mode) &&
        source.st_rdev == drive.st_rdev) {
      mounted = true;
      break;
    }
  }
  ::endmntent(table);
  return mounted;
}

}  // namespace

DeviceClaim::DeviceClaim(const std::string& path) {
  // O_EXCL claims a block device against other exclusive openers and mounts; O_NONBLOCK opens
  // it with the tray open or no disc in.
  fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC));
  int error = errno;
  if (!fd_ && error == EBUSY && IsMounted(path)) {
    // A mounted data session is only read from: the audio tracks still play beside it. The
    // lock below keeps a second copy of this program out all the same.
    fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    error = errno;
  }
  if (!fd_) {
    if (error == EBUSY) throw InUse(path);
    throw Failed(path, error);
  }
  // Another copy of this program holds the lock even where O_EXCL means nothing.
  if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw InUse(path);
    throw Failed(path, errno);
  }
}

}  // namespace tornello
