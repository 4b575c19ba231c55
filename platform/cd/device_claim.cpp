#include "platform/cd/device_claim.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tornello {

namespace {

std::runtime_error InUse(const std::string& path) {
  return std::runtime_error(path + ": the drive is in use by another program");
}

}  // namespace

DeviceClaim::DeviceClaim(const std::string& path) {
  // O_EXCL claims a block device against other exclusive openers and mounts; O_NONBLOCK opens
  // it with the tray open or no disc in.
  fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC));
  if (!fd_) {
    if (errno == EBUSY) throw InUse(path);
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  // Another copy of this program holds the lock even where O_EXCL means nothing.
  if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw InUse(path);
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
}

}  // namespace tornello
