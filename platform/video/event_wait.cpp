#include "platform/video/event_wait.h"

#include <SDL2/SDL_syswm.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <cstdint>

namespace tornello {

EventWait::EventWait(const Clock& clock)
    : clock_(clock),
      wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      watch_(epoll_create1(EPOLL_CLOEXEC)) {}

int EventWait::Pushed(void* self, SDL_Event*) {
  static_cast<EventWait*>(self)->pushed_.store(true);
  return 0;
}

void EventWait::Attach(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!wakeUp_ || !watch_ || SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // One set watched for the program's life: a wake-up costs less than with poll's fresh list.
  for (const int fd : {ConnectionNumber(info.info.x11.display), wakeUp_.Get()}) {
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = fd;
    if (epoll_ctl(watch_.Get(), EPOLL_CTL_ADD, fd, &watched) != 0) return;
  }
  display_ = info.info.x11.display;
  // Told of every event pushed, a wake-up that brought none asks SDL's queue nothing: two
  // locked calls into SDL a tick at rest.
  pushWatch_ = SdlEventWatch(&EventWait::Pushed, this);
}

bool EventWait::Wait(int timeoutMs) {
  if (display_ == nullptr) {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    wokeAtMs_ = clock_.NowMs();
    return true;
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
  // An event pushed since the last look (by a handler, say) is taken without sleeping. Only
  // this thread uses the connection, so its queue's length is read without Xlib's lock
  // (XEventsQueued's lock and call were a twentieth of a wake-up at rest).
  bool pushed = pushed_.exchange(false);
  if (QLength(display) == 0 && !pushed) {
    epoll_event ready[2];
    const int count = epoll_wait(watch_.Get(), ready, 2, timeoutMs);
    // An interrupted wait counts too: SDL turns a caught signal into an event when pumped.
    arrived = count != 0;
    for (int i = 0; i < count; ++i) {
      if (ready[i].data.fd != wakeUp_.Get()) continue;
      std::uint64_t wakeUps = 0;
      [[maybe_unused]] const ssize_t n = read(wakeUp_.Get(), &wakeUps, sizeof wakeUps);
    }
  }
  // A timeout with nothing to read has nothing to pump, but for what SDL defers after input
  // (it reports a focus loss 200 ms after the window system does).
  wokeAtMs_ = clock_.NowMs();
  if (arrived) lastArrivalMs_ = wokeAtMs_;
  if (lastArrivalMs_ && wokeAtMs_ - *lastArrivalMs_ < kDeferredMs) SDL_PumpEvents();
  // What SDL's other threads push, or the pump, shows here; what another thread posts also
  // wrote to the wake-up, so it arrived.
  pushed = pushed_.exchange(false) || pushed;
  return arrived || pushed;
}

void EventWait::WakeUp() const {
  if (!wakeUp_) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeUp_.Get(), &one, sizeof one);
}

}  // namespace tornello
