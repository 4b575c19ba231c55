// An owning POSIX file descriptor, closed with its owner, and writing a whole text to one.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/handles/handle.h"

namespace tornello {

inline void CloseFd(int fd) { ::close(fd); }
// Check with operator bool: open and its kin give -1 on failure.
using UniqueFd = ValueHandle<int, -1, CloseFd>;

// Writes every byte of text to fd, again after an interrupted or short write; false on an error
// (errno says which).
inline bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace tornello
