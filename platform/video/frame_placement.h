// Where the 640 x 480 frame sits in a window: scaled by the largest whole factor that fits
// (or shrunk to fit a smaller window) and centred; window pixels map back to frame pixels.
#pragma once

#include <optional>

namespace tornello {

struct FramePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const FramePoint&, const FramePoint&) = default;
};

struct FramePlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  static FramePlacement Fit(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
  // Frame pixel under a window pixel; nullopt outside the frame.
  std::optional<FramePoint> ToFrame(int windowX, int windowY, int frameWidth,
                                    int frameHeight) const;
};

// The largest whole factor k such that k * frame fits into the area, at least 1.
int WholeScaleFactor(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

// A rectangle on the screen, in screen pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the window manager adds around a window (title bar, edges), in screen pixels.
struct WindowBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The window's inside for the frame at the largest whole factor (at least 1) whose window, with
// its borders, fits into the work area, centred there with its borders.
ScreenRect FramedWindowInWorkArea(const ScreenRect& workArea, const WindowBorders& borders,
                                  int frameWidth, int frameHeight);

}  // namespace tornello
