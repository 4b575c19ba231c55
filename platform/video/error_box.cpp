#include "platform/video/error_box.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace tornello {

namespace {

// The process that shows a box right now, 0 when none does.
std::atomic<pid_t> boxOwner{0};

extern "C" void EndAsFailed(int) { _exit(1); }

// SDL draws the box in a child process of its own: that child goes with the program, so that
// no box stays behind once the program has ended.
extern "C" void TieChildToBoxOwner() {
  const pid_t owner = boxOwner.load();
  if (owner == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != owner) _exit(1);
}

// The loop's handlers only note a request to end, which nobody takes while the box waits.
class EndOnSignals {
 public:
  EndOnSignals() {
    struct sigaction end {};
    end.sa_handler = EndAsFailed;
    sigemptyset(&end.sa_mask);
    sigaction(SIGTERM, &end, &term_);
    sigaction(SIGINT, &end, &interrupt_);
  }
  ~EndOnSignals() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGTERM, &term_, nullptr);
  }
  EndOnSignals(const EndOnSignals&) = delete;
  EndOnSignals& operator=(const EndOnSignals&) = delete;

 private:
  struct sigaction term_ {};
  struct sigaction interrupt_ {};
};

}  // namespace

void ShowErrorBox(const std::string& title, const std::string& message) {
  [[maybe_unused]] static const int tied = pthread_atfork(nullptr, nullptr, TieChildToBoxOwner);
  EndOnSignals ending;
  boxOwner = getpid();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
  boxOwner = 0;
}

}  // namespace tornello
