// The display composes each frame only where its list of draws differs from the last frame's;
// after any run of ticks the result must be the frame that drawing everything from scratch
// gives, on the back surface and in the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "media/picture_catalogue.h"
#include "platform/video/display.h"
#include "platform/video/text_canvas.h"
#include "player/turntable.h"
#include "tests/fakes/recording_cd.h"
#include "tests/fakes/recording_sounds.h"
#include "tests/fakes/scripted_random.h"
#include "tests/platform/window_pixels.h"

namespace tornello {
namespace {

using test::Tmsf;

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

test::ScriptedRandom ManyLabels() {
  test::ScriptedRandom random;
  for (int i = 0; i < 800; ++i) random.answers.push_back(i % 3 % 2);
  return random;
}

TEST(ComposedFrame, AfterAnyRunOfTicksEqualsTheFrameDrawnFromScratch) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    TDXImageList pictures = TDXImageList::FromEmbeddedAssets();
    pictures.BuildColorTable();
    TDXDraw display("composed",
                    {[&] { pictures.DisplayInitialized(); },
                     [&](const ColorTable& palette) { pictures.DisplayRestored(palette); },
                     [&] { pictures.DisplayFinalized(); }},
                    true);
    display.SetColorTables(pictures.ColorTable());
    display.Initialize();
    pictures.ComposeOnto(display.Surface(), display.Composition());

    test::CallLog log;
    test::RecordingSoundList sounds{log};
    test::RecordingCd cd{log};
    test::ScriptedRandom composedRandom = ManyLabels();
    test::ScriptedRandom directRandom = ManyLabels();
    Turntable composed{display, pictures, sounds, cd, composedRandom, [] {}};
    DirectDisplay direct;
    Turntable reference{direct, pictures, sounds, cd, directRandom, [] {}};
    constexpr std::uint32_t kLength = 600'000;
    cd.length[TimeFormat::Milliseconds] = kLength;

    std::mt19937 random(17);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int step = 0; step < 600; ++step) {
      PlayerState& state = composed.State();
      if (chance(8)) {
        state.Playing = !state.Playing;
        state.ArmTime = 0;
        state.CueCount = 0;
      }
      if (chance(20)) {
        constexpr std::uint8_t kButtons[] = {0, 5, 6, 7, 8, 1};
        state.PressedButton = kButtons[random() % 6];
      }
      if (chance(10)) state.NoiseVolume = static_cast<int>(random() % 11) * 10;
      if (chance(10)) state.Jumping = !state.Jumping;
      if (chance(10)) state.TotalMode = !state.TotalMode;
      if (chance(10)) state.RemainMode = !state.RemainMode;
      cd.mode = chance(8) ? CdMode::Open : chance(50) ? CdMode::Playing : CdMode::Stopped;
      if (chance(30)) {
        const std::uint32_t at = random() % kLength;
        cd.position[TimeFormat::Milliseconds] = at;
        cd.position[TimeFormat::Tmsf] = Tmsf(1 + at / 100'000, at / 60'000, at / 1000 % 60, 0);
      }
      if (chance(3)) display.MarkLost();
      if (chance(3)) display.MarkExposed();
      const int lag = 1 + static_cast<int>(random() % 3);

      reference.State() = state;
      composed.DXTimerTimer(lag);
      reference.DXTimerTimer(lag);
      ASSERT_EQ(composed.State(), reference.State());
      ASSERT_TRUE(display.Surface() == direct.Surface()) << "after tick " << step;
      ASSERT_EQ(test::WindowMismatches(display, direct.Surface()), 0) << "after tick " << step;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace tornello
