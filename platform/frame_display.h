// What the frame tick needs of the display: the can-draw test, the 640 x 480 back surface of
// palette indices, text on it and presentation.
#pragma once

#include <string_view>

#include "platform/indexed_surface.h"

namespace tornello {

class FrameDisplay {
 public:
  virtual ~FrameDisplay() = default;

  // False while the display is not set up or its surfaces are lost and cannot be restored.
  // Restores lost surfaces before answering.
  virtual bool CanDraw() = 0;
  virtual IndexedSurface& Surface() = 0;
  // UTF-8 text, top-left corner at (x, y) in frame pixels, white (255) on an opaque black box.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Brings the back surface to the screen: what changed since the previous present is sent,
  // at once, without waiting for the vertical blank.
  virtual void Present() = 0;
};

}  // namespace tornello
