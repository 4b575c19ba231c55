// A private X server (Xvfb) for tests that need a real X11 window, and the window's pixels
// read back from it.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/indexed_surface.h"
#include "platform/video/display.h"

namespace tornello::test {

class XServer {
 public:
  // Starts Xvfb with one screen of width x height at 24 bits; Name() is empty if it did not
  // come up within 20 s.
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// How many pixels of the display's window, read from the X server on a connection of the
// test's own, differ from surface through the display's palette, scaled by the largest whole
// factor and centred on black; -1 if the window cannot be read in 32-bit true colour. Waits up
// to two seconds for the server to catch up with the display's connection.
int XWindowMismatches(TDXDraw& display, const IndexedSurface& surface);

// Paints a white 300 x 200 box over the window at (x, y) from another client, as a window
// passing over it leaves it without backing store.
void SpoilWindow(TDXDraw& display, int x, int y);

}  // namespace tornello::test
