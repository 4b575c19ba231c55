// Named pictures as the player draws them. Names compare without regard to letter case; callers
// look a picture up each time they draw it. Positions are frame pixels, angles 1/256 of a turn.
#pragma once

#include <string_view>

#include "platform/indexed_surface.h"

namespace tornello {

class Picture {
 public:
  virtual ~Picture() = default;
  // Pattern k unscaled with its top-left corner at (x, y); an index out of range draws nothing.
  virtual void DrawPattern(IndexedSurface& dest, int x, int y, int patternIndex) = 0;
  // Pattern k scaled to width x height, turned clockwise by angle/256 of a turn about its point
  // (centerX * width, centerY * height), which lands on (x, y).
  virtual void DrawRotated(IndexedSurface& dest, int x, int y, int width, int height,
                           int patternIndex, double centerX, double centerY, int angle) = 0;
};

class PictureList {
 public:
  virtual ~PictureList() = default;
  // Throws std::runtime_error naming the picture when there is none of that name.
  virtual Picture& FindPicture(std::string_view name) = 0;
};

}  // namespace tornello
