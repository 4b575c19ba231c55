// Waiting for the window system's next event, a wake-up from another thread or a timeout, with
// one pass over the window system's connection per wake-up.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/handles/fd_handle.h"
#include "platform/handles/sdl_handles.h"

namespace tornello {

class EventWait {
 public:
  explicit EventWait(const Clock& clock);
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // The window whose connection to wait on; until then (and for a window system other than
  // X11) SDL's own wait serves.
  void Attach(SDL_Window& window);
  // Returns once something may have arrived or timeoutMs (0 or more) passed, with whatever
  // arrived moved into SDL's event queue; false when SDL's queue has had nothing added since
  // the last Wait, so that there is nothing to take from it.
  bool Wait(int timeoutMs);
  // The clock's time when the last Wait ended: one reading serves the whole wake-up.
  std::int64_t WokeAtMs() const { return wokeAtMs_; }
  // Ends a Wait at once; callable from any thread, after pushing an SDL event.
  void WakeUp() const;
  // What WakeUp writes to (an eventfd; -1 when there is none), for a signal handler.
  int WakeUpFd() const { return wakeUp_ ? wakeUp_.Get() : -1; }

 private:
  // How long after anything arrived timeouts still pump.
  static constexpr std::int64_t kDeferredMs = 1000;

  // SDL's event watch: called on any thread for every event pushed.
  static int Pushed(void* self, SDL_Event* event);

  const Clock& clock_;
  UniqueFd wakeUp_;
  UniqueFd watch_;
  std::int64_t wokeAtMs_ = 0;
  std::optional<std::int64_t> lastArrivalMs_;
  // Whether an event was pushed since the last Wait looked; set from any thread.
  std::atomic<bool> pushed_{true};
  SdlEventWatch pushWatch_;
  // The serial of the next request when the connection was last flushed.
  unsigned long flushedRequest_ = 0;
  // Xlib's Display, kept opaque so that Xlib's macros stay out of this header.
  void* display_ = nullptr;
};

}  // namespace tornello
