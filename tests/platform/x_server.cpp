/*
 * Starts an Xvfb process and looks at the display's window through X connections separate from
 * SDL's. The constructor learns the server's number through a pipe, and the destructor ends the
 * process. XWindowOf yields the server's name and the window's id, with which XWindowMismatches
 * and SpoilWindow each open their own connection. CountMismatches takes one picture, and
 * XWindowMismatches repeats it until it matches or time is up.
 */
#include "tests/platform/x_server.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/video/frame_placement.h"

extern char** environ;

namespace tornello::test {

XServer::XServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // argv points into the strings of args, so args must stay unchanged until the spawn call
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy must be closed, or read would not see end of file if the server exits
  // without writing its number.
  close(fds[1]);
  if (spawned != 0) {
    // Keeps the destructor from signalling a process that was never started.
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // The server writes its number and a newline once it accepts clients.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  // A read may bring just part of the number, so the loop goes on to the newline; the 20 s limit
  // applies to each wait.
  while (number.find('\n') == std::string::npos && poll(&ready, 1, 20'000) == 1) {
    char text[16];
    const ssize_t n = read(fds[0], text, sizeof text);
    if (n <= 0) break;
    number.append(text, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // For a 7 and a newline the name is ":7". Without a newline the name stays empty, but pid_ is
  // set, so the destructor still ends the process.
  if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the child, which would otherwise stay as a zombie until the test process ends.
  waitpid(pid_, nullptr, 0);
}

namespace {

// The display's window on the X server, or nullopt.
std::optional<std::pair<std::string, Window>> XWindowOf(TDXDraw& display) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the layout of info, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (display.Window() == nullptr || SDL_GetWindowWMInfo(display.Window(), &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return std::pair<std::string, Window>{DisplayString(info.info.x11.display), info.info.x11.window};
}

// The window's pixels against the frame; -1 if unreadable.
int CountMismatches(Display* x, Window window, TDXDraw& display, const IndexedSurface& surface) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x, window, &attributes) == 0) return -1;
  XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  int mismatches = -1;
  if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
      image->blue_mask == 0xff) {
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      const RgbQuad& c = display.Palette()[i];
      colours[i] = static_cast<std::uint32_t>(c.red) << 16 |
                   static_cast<std::uint32_t>(c.green) << 8 | c.blue;
    }
    const int w = attributes.width;
    const int h = attributes.height;
    const FramePlacement place = FramePlacement::Fit(w, h, surface.Width(), surface.Height());
    const int k = place.width / surface.Width();
    mismatches = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      // With k = 2 and place.top = 20, window rows 20 and 21 both give frame row 0 and row 25
      // gives row 2; rows outside the placement never use fy.
      const int fy = (y - place.top) / k;
      const bool inside = y >= place.top && y < place.top + place.height;
      for (int x = 0; x < w; ++x) {
        std::uint32_t expected = 0;
        if (inside && x >= place.left && x < place.left + place.width) {
          expected = colours[surface.At((x - place.left) / k, fy)];
        }
        // The top byte of the 32-bit pixel lies outside the three colour masks, so it is left out.
        mismatches += (row[x] & 0xffffff) != expected;
      }
    }
  }
  XDestroyImage(image);
  return mismatches;
}

}  // namespace

int XWindowMismatches(TDXDraw& display, const IndexedSurface& surface) {
  const auto window = XWindowOf(display);
  if (!window) return -1;
  Display* x = XOpenDisplay(window->first.c_str());
  if (x == nullptr) return -1;
  // The display draws on a connection of its own, which the server may not have read yet.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int mismatches = CountMismatches(x, window->second, display, surface);
  // A failed reading, -1, is tried again like a mismatch, and the last result is returned once the
  // limit has passed.
  while (mismatches != 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mismatches = CountMismatches(x, window->second, display, surface);
  }
  XCloseDisplay(x);
  return mismatches;
}

void SpoilWindow(TDXDraw& display, int x, int y) {
  const auto window = XWindowOf(display);
  if (!window) return;
  Display* other = XOpenDisplay(window->first.c_str());
  if (other == nullptr) return;
  GC gc = XCreateGC(other, window->second, 0, nullptr);
  XSetForeground(other, gc, 0xffffff);
  XFillRectangle(other, window->second, gc, x, y, 300, 200);
  XFreeGC(other, gc);
  // Waits until the server has carried out the fill, so the box is drawn before the function
  // returns.
  XSync(other, False);
  XCloseDisplay(other);
}

}  // namespace tornello::test
