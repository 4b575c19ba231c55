#include "platform/video/event_wait.h"

#include <SDL2/SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cstdint>

namespace tornello {

EventWait::EventWait() : wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void EventWait::Attach(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!wakeUp_ || SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  display_ = info.info.x11.display;
}

void EventWait::Wait(int timeoutMs) {
  if (display_ == nullptr) {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    return;
  }
  // SDL's own wait reads the connection two or three times on every wake-up; at ten wake-ups a
  // second that was most of what the program did at rest. Events already read into the
  // client's queue (while a frame was sent, say) are taken without sleeping.
  auto* display = static_cast<Display*>(display_);
  // Requests still in the client's buffer go out before the sleep; a flush also reads what
  // has arrived, so the client's queue is looked at only after it.
  if (NextRequest(display) != flushedRequest_) {
    XFlush(display);
    flushedRequest_ = NextRequest(display);
  }
  bool arrived = true;
  if (XEventsQueued(display, QueuedAlready) == 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {wakeUp_.Get(), POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    // An interrupted wait counts too: SDL turns a caught signal into an event when pumped.
    arrived = ready != 0;
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = read(wakeUp_.Get(), &count, sizeof count);
    }
  }
  // A timeout with nothing to read has nothing to pump, but for what SDL defers after input
  // (it reports a focus loss 200 ms after the window system does).
  const Uint64 now = SDL_GetTicks64();
  if (arrived) lastArrivalMs_ = now;
  if (now - lastArrivalMs_ < kDeferredMs) SDL_PumpEvents();
}

void EventWait::WakeUp() const {
  if (!wakeUp_) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeUp_.Get(), &one, sizeof one);
}

}  // namespace tornello
