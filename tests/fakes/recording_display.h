// A display with a real 640 x 480 back surface that records the can-draw test, texts and
// presentations.
#pragma once

#include <string>

#include "platform/frame_display.h"
#include "tests/fakes/call_log.h"

namespace tornello::test {

class RecordingDisplay final : public FrameDisplay {
 public:
  explicit RecordingDisplay(CallLog& log) : log_(log) {}

  bool canDraw = true;

  bool CanDraw() override {
    log_.Add("display.CanDraw");
    return canDraw;
  }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int x, int y, std::string_view text) override {
    log_.Add("text (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::string(text));
  }
  void Present() override { log_.Add("display.Present"); }

 private:
  CallLog& log_;
  IndexedSurface surface_{640, 480};
};

}  // namespace tornello::test
