// Measures from outside how long the program takes from launch to its first turntable frame on
// the screen: first_frame PROGRAM [ARG...], in an X server with no window manager. It gives the
// new window the focus as soon as it is mapped, as a window manager would, and watches one
// pixel of the panel's orange field.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Ovirel! Tornello";

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns an empty string when the window has no such property or holds it in another type. The
// length of 256 counts 32-bit units, so up to 1024 bytes of title are read.
std::string WindowName(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count,
                         &rest, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return name;
}

// Looks only at direct children of the root, which is where a program's top-level window sits when
// no window manager puts it inside a frame. Returns 0 when no viewable window has the title.
Window FindMappedWindow(Display* display) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable && WindowName(display, children[i]) == kTitle) {
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The screen pixel that shows frame pixel (23, 300), inside the panel's orange field.
bool PanelShown(Display* display) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  // The frame is taken to be 640 x 480, enlarged by the largest whole factor that fits and
  // centred. On a 1920 x 1080 screen k is min(3, 2) = 2, so the pixel is at x = 320 + 46 = 366 and
  // y = 60 + 600 = 660.
  const int k = std::max(1, std::min(width / 640, height / 480));
  const int x = (width - 640 * k) / 2 + 23 * k;
  const int y = (height - 480 * k) / 2 + 300 * k;
  // Reading from the root window returns what is visible there, including the windows on top of
  // it.
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // An exact match with red 255, green 160, blue 42, for a display that keeps red in bits 16 to 23
  // and blue in the lowest byte.
  return pixel == ((255ul << 16) | (160ul << 8) | 42ul);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_frame PROGRAM [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_frame: no X display\n");
    return 1;
  }
  // The clock starts after the display is open, so connecting is not counted, but before fork, so
  // starting the process is.
  const Clock::time_point launch = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    // Reached only if execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  double mapped = -1;
  double shown = -1;
  // A time of -1 means not seen yet. The window is looked for first and the pixel only in later
  // passes, so the times are as fine as one pass: a 500 µs sleep plus the X requests.
  while (MsSince(launch) < 10'000 && shown < 0) {
    if (mapped < 0) {
      if (const Window window = FindMappedWindow(display); window != 0) {
        mapped = MsSince(launch);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        // Xlib buffers requests; without the flush the focus change would wait through the sleep
        // below.
        XFlush(display);
      }
    } else if (PanelShown(display)) {
      shown = MsSince(launch);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGTERM);
  // Reaps the child, so the tool does not return before the program has ended.
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (shown < 0) {
    std::fprintf(stderr, "first_frame: no turntable frame within 10 s\n");
    return 1;
  }
  std::printf("window mapped after %.1f ms, first frame after %.1f ms\n", mapped, shown);
  return 0;
}
