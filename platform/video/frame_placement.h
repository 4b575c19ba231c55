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

}  // namespace tornello
