// Reports when the contents of an X window change and when a mouse button is pressed, in the X
// server's milliseconds: the times the program's frames reach the screen, against the press
// that started them. The program presents once a frame tick and only what changed, so while
// something on screen moves every tick, each change is a tick.
// Usage: frame_times WINDOW_ID SECONDS. Prints "ready" once listening, then one line per event,
// "press MS" or "frame MS" (one line per server millisecond), and ends after SECONDS.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: frame_times WINDOW_ID SECONDS\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(std::atof(argv[2]) * 1000));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "frame_times: no display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  int xiOpcode = 0;
  int xiEvent = 0;
  int xiError = 0;
  int xiMajor = 2;
  int xiMinor = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
      !XQueryExtension(display, "XInputExtension", &xiOpcode, &xiEvent, &xiError) ||
      XIQueryVersion(display, &xiMajor, &xiMinor) != Success) {
    std::fprintf(stderr, "frame_times: the server lacks DAMAGE or XInput 2\n");
    return 1;
  }
  // Every drawing request on the window is reported, each with the server's time.
  XDamageCreate(display, window, XDamageReportRawRectangles);
  // Raw presses reach every client that asks, whoever holds the pointer.
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::puts("ready");
  Time lastFrame = 0;
  for (;;) {
    while (XPending(display) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return 0;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == damageEvent + XDamageNotify) {
      const Time at = reinterpret_cast<XDamageNotifyEvent&>(event).timestamp;
      if (at != lastFrame) std::printf("frame %lu\n", at);
      lastFrame = at;
    } else if (event.type == GenericEvent && event.xcookie.extension == xiOpcode &&
               XGetEventData(display, &event.xcookie)) {
      if (event.xcookie.evtype == XI_RawButtonPress) {
        std::printf("press %lu\n", static_cast<const XIRawEvent*>(event.xcookie.data)->time);
      }
      XFreeEventData(display, &event.xcookie);
    }
  }
}
