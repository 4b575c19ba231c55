#include "platform/video/frame_placement.h"

#include <algorithm>

namespace tornello {

int WholeScaleFactor(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
  return std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
}

FramePlacement FramePlacement::Fit(int windowWidth, int windowHeight, int frameWidth,
                                   int frameHeight) {
  FramePlacement placement;
  if (windowWidth >= frameWidth && windowHeight >= frameHeight) {
    const int k = WholeScaleFactor(windowWidth, windowHeight, frameWidth, frameHeight);
    placement.width = frameWidth * k;
    placement.height = frameHeight * k;
  } else if (windowWidth * frameHeight < windowHeight * frameWidth) {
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
  return FramePoint{static_cast<int>(static_cast<long long>(dx) * frameWidth / width),
                    static_cast<int>(static_cast<long long>(dy) * frameHeight / height)};
}

}  // namespace tornello
