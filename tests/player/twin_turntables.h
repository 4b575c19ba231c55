// Two turntables on the embedded pictures and one recording drive, ticked alike by random changes
// of their state and of the drive: one on a real display, which composes only what changed, the
// other on a display that draws every frame from scratch, for tests that hold the two equal.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>

#include "media/picture_catalogue.h"
#include "platform/video/display.h"
#include "platform/video/text_canvas.h"
#include "player/turntable.h"
#include "tests/fakes/call_log.h"
#include "tests/fakes/recording_cd.h"
#include "tests/fakes/recording_sounds.h"
#include "tests/fakes/scripted_random.h"

namespace tornello::test {

// Draws the whole frame at once, from scratch: each tick starts on a cleared surface.
class DirectDisplay final : public FrameDisplay {
 public:
  bool CanDraw() override {
    surface_.Fill(0);
    return true;
  }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int x, int y, std::string_view text) override {
    text_.TextOut(surface_, x, y, text);
  }
  void Present() override {}

 private:
  IndexedSurface surface_{640, 480};
  TextCanvas text_;
};

// Whether a draw of random falls below percent, 0 to 100.
bool Chance(std::mt19937& random, int percent);

class TwinTurntables {
 public:
  // The real display under that title, set up and composing the pictures; needs SDL's video.
  explicit TwinTurntables(const char* title);
  TwinTurntables(const TwinTurntables&) = delete;
  TwinTurntables& operator=(const TwinTurntables&) = delete;

  // What a test adds to each tick's changes, drawing on the same random numbers: what the
  // window goes through.
  using Events = std::function<void(std::mt19937& random)>;
  // Run after each tick of both, with the tick's number from 0.
  using Check = std::function<void(int step)>;
  // 600 ticks of changes drawn from seed, RemainMode among them only if toggleRemainMode; a
  // fatal failure in events or check ends the run.
  void RunRandomTicks(std::uint32_t seed, bool toggleRemainMode, const Events& events,
                      const Check& check);

  TDXImageList pictures;
  TDXDraw display;
  CallLog log;
  RecordingSoundList sounds{log};
  RecordingCd cd{log};
  ScriptedRandom composedRandom;
  ScriptedRandom directRandom;
  Turntable composed;
  DirectDisplay direct;
  Turntable reference;
};

}  // namespace tornello::test
