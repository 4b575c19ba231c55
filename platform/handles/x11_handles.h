// Owning handles for Xlib objects: a connection of the program's own, and the server-side
// resources made on it (pixmaps, graphics contexts), freed on that connection.
#pragma once

#include <X11/Xlib.h>

#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

inline void CloseXDisplay(Display* display) { XCloseDisplay(display); }
using XDisplay = Handle<Display, CloseXDisplay>;

// A resource named by value on a connection, freed on it with Free(display, value); move-only.
// The connection must outlive it.
template <typename T, auto Free>
class XResource {
 public:
  XResource() = default;
  XResource(Display* display, T value) : display_(display), value_(value) {}
  XResource(XResource&& other) noexcept
      : display_(std::exchange(other.display_, nullptr)),
        value_(std::exchange(other.value_, T{})) {}
  XResource& operator=(XResource&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = std::exchange(other.display_, nullptr);
      value_ = std::exchange(other.value_, T{});
    }
    return *this;
  }
  ~XResource() { Reset(); }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != T{}; }
  void Reset() {
    if (value_ != T{}) Free(display_, value_);
    value_ = T{};
  }

 private:
  Display* display_ = nullptr;
  T value_{};
};

inline void FreeXPixmap(Display* display, Pixmap pixmap) { XFreePixmap(display, pixmap); }
inline void FreeXGc(Display* display, GC gc) { XFreeGC(display, gc); }
using XPixmap = XResource<Pixmap, FreeXPixmap>;
using XGc = XResource<GC, FreeXGc>;

}  // namespace tornello
