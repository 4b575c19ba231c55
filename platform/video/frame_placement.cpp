/*
 * Places a frame in a window or a work area and maps window pixels back to the frame. Both
 * placements take their enlargement from WholeScaleFactor, but only Fit also shrinks. ToFrame
 * undoes the offsets and size that Fit stored, so it needs a placement made for the window's
 * present size.
 */
#include "platform/video/frame_placement.h"

#include <algorithm>

namespace tornello {

int WholeScaleFactor(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
  // Division rounds down and the tighter direction decides: 1920 x 1080 for 640 x 480 gives min(3,
  // 2) = 2.
  return std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
}

ScreenRect FramedWindowInWorkArea(const ScreenRect& workArea, const WindowBorders& borders,
                                  int frameWidth, int frameHeight) {
  const int roomWidth = workArea.width - borders.left - borders.right;
  const int roomHeight = workArea.height - borders.top - borders.bottom;
  const int k = WholeScaleFactor(roomWidth, roomHeight, frameWidth, frameHeight);
  ScreenRect inside{0, 0, frameWidth * k, frameHeight * k};
  // A window larger than the area keeps its title bar on the screen.
  inside.x = workArea.x + borders.left + std::max(0, (roomWidth - inside.width) / 2);
  inside.y = workArea.y + borders.top + std::max(0, (roomHeight - inside.height) / 2);
  return inside;
}

FramePlacement FramePlacement::Fit(int windowWidth, int windowHeight, int frameWidth,
                                   int frameHeight) {
  FramePlacement placement;
  // WholeScaleFactor never goes below 1, so a window too small in either direction must not reach
  // it.
  if (windowWidth >= frameWidth && windowHeight >= frameHeight) {
    const int k = WholeScaleFactor(windowWidth, windowHeight, frameWidth, frameHeight);
    placement.width = frameWidth * k;
    placement.height = frameHeight * k;
  } else if (windowWidth * frameHeight < windowHeight * frameWidth) {
    // Width is the tighter limit here: 320 x 400 for 640 x 480 gives 320 x 240, with top at 80.
    placement.width = windowWidth;
    placement.height = windowWidth * frameHeight / frameWidth;
  } else {
    placement.height = windowHeight;
    placement.width = windowHeight * frameWidth / frameHeight;
  }
  placement.left = (windowWidth - placement.width) / 2;
  placement.top = (windowHeight - placement.height) / 2;
  return placement;
}

std::optional<FramePoint> FramePlacement::ToFrame(int windowX, int windowY, int frameWidth,
                                                  int frameHeight) const {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int dx = windowX - left;
  const int dy = windowY - top;
  if (dx < 0 || dy < 0 || dx >= width || dy >= height) return std::nullopt;
  // As dx is below width, the result stays below frameWidth: at double size, 1279 gives 639.
  return FramePoint{static_cast<int>(static_cast<long long>(dx) * frameWidth / width),
                    static_cast<int>(static_cast<long long>(dy) * frameHeight / height)};
}

}  // namespace tornello
