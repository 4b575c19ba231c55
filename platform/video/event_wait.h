// Waiting for the window system's next event, a wake-up from another thread or a timeout, with
// one pass over the window system's connection per wake-up.
#pragma once

#include <SDL2/SDL.h>

#include "platform/handles/fd_handle.h"

namespace tornello {

class EventWait {
 public:
  EventWait();

  // The window whose connection to wait on; until then (and for a window system other than
  // X11) SDL's own wait serves.
  void Attach(SDL_Window& window);
  // Returns once something may have arrived or timeoutMs (0 or more) passed, with whatever
  // arrived moved into SDL's event queue.
  void Wait(int timeoutMs);
  // Ends a Wait at once; callable from any thread, after pushing an SDL event.
  void WakeUp() const;

 private:
  // How long after anything arrived timeouts still pump.
  static constexpr Uint64 kDeferredMs = 1000;

  UniqueFd wakeUp_;
  UniqueFd watch_;
  Uint64 lastArrivalMs_ = 0;
  // The serial of the next request when the connection was last flushed.
  unsigned long flushedRequest_ = 0;
  // Xlib's Display, kept opaque so that Xlib's macros stay out of this header.
  void* display_ = nullptr;
};

}  // namespace tornello
