// The display as the application shell drives it: the colour tables, the one set-up, and the
// frame that the tick draws.
#pragma once

#include "platform/color_table.h"
#include "platform/frame_display.h"

namespace tornello {

class DisplayComponent : public FrameDisplay {
 public:
  // The current table (which makes the palette) and the default one (applied first by every
  // restore) both take this table.
  virtual void SetColorTables(const ColorTable& table) = 0;
  virtual const ColorTable& CurrentColorTable() const = 0;
  // Makes the palette from the current table; no effect until the display is set up.
  virtual void ApplyColorTable() = 0;
  // Sets the display up, once; throws std::runtime_error with the failure's text.
  virtual void Initialize() = 0;
};

}  // namespace tornello
