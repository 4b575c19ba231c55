#include "platform/video/end_requests.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace tornello {

namespace {

// Lock-free, so that the handler may touch them.
std::atomic<bool> requested{false};
std::atomic<int> wakeUp{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void NoteEndRequest(int) {
  const int saved = errno;
  requested.store(true);
  if (const int fd = wakeUp.load(); fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
  }
  errno = saved;
}

}  // namespace

EndRequests::EndRequests(int wakeFd) {
  wakeUp.store(wakeFd);
  struct sigaction note {};
  note.sa_handler = NoteEndRequest;
  sigemptyset(&note.sa_mask);
  // A wait the signal interrupts returns early anyway; other calls go on as before.
  note.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &note, &term_);
  sigaction(SIGINT, &note, &interrupt_);
}

EndRequests::~EndRequests() {
  sigaction(SIGINT, &interrupt_, nullptr);
  sigaction(SIGTERM, &term_, nullptr);
  wakeUp.store(-1);
}

bool EndRequests::Take() { return requested.exchange(false); }

}  // namespace tornello
