// The display composes each frame only where its list of draws differs from the last frame's;
// after any run of ticks the result must be the frame that drawing everything from scratch
// gives, on the back surface and in the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "tests/platform/window_pixels.h"
#include "tests/player/twin_turntables.h"

namespace tornello {
namespace {

TEST(ComposedFrame, AfterAnyRunOfTicksEqualsTheFrameDrawnFromScratch) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    test::TwinTurntables twins("composed");
    TDXDraw& display = twins.display;
    twins.RunRandomTicks(
        17, true,
        [&](std::mt19937& random) {
          if (test::Chance(random, 3)) display.MarkLost();
          if (test::Chance(random, 3)) display.MarkExposed();
        },
        [&](int step) {
          ASSERT_EQ(twins.composed.State(), twins.reference.State());
          ASSERT_TRUE(display.Surface() == twins.direct.Surface()) << "after tick " << step;
          ASSERT_EQ(test::WindowMismatches(display, twins.direct.Surface()), 0)
              << "after tick " << step;
        });
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace tornello
