/*
 * Drives a real TDXDraw through its life: callbacks and colour table first, then Initialize,
 * drawing and Present, and at last destruction. The fixture's log and restoredPalette record what
 * the display calls back, while the tests read palette, surface and window for the rest. Each test
 * builds its own display inside its body, so the display is gone before the fixture and the video
 * subsystem it depends on.
 */
#include "platform/video/display.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/fill_frames.h"
#include "tests/platform/window_pixels.h"

namespace tornello {
namespace {

// SDL's dummy video driver (set for every test) gives a real window and software renderer.
class Display : public testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no display is built without
  // video.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  DisplayEvents Recording() {
    // The callbacks hold the fixture's this pointer, so the fixture must outlive the display,
    // whose destruction still writes to the log.
    return {[this] { log.push_back("initialized"); },
            [this](const ColorTable& palette) {
              log.push_back("restored");
              restoredPalette = palette;
            },
            [this] { log.push_back("finalized"); }};
  }

  std::vector<std::string> log;
  ColorTable restoredPalette{};
};

// Red equals the index, so no two entries are alike and a shifted table shows up. Blue wraps at
// 256: entry 100 is (100, 155, 188), since 700 - 512 = 188.
ColorTable Rainbow() {
  ColorTable table;
  for (int i = 0; i < 256; ++i) {
    table[i] = Rgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>(i * 7));
  }
  return table;
}

TEST_F(Display, PaletteHasTheReservedColoursAtBothEndsAndTheTableBetween) {
  TDXDraw display("test", Recording());
  const ColorTable table = Rainbow();
  display.SetColorTables(table);
  display.ApplyColorTable();
  EXPECT_NE(display.Palette()[100], table[100]) << "applied before the display was set up";
  display.Initialize();
  for (int i = 0; i < 256; ++i) {
    const RgbQuad expected = IsReservedIndex(i) ? ReservedColor(i) : table[i];
    EXPECT_EQ(display.Palette()[i], expected) << "entry " << i;
  }
  // The table has (0, 255, 0) at entry 0, so black can only come from the reserved colours.
  EXPECT_EQ(display.Palette()[0], Rgb(0, 0, 0));
  EXPECT_EQ(display.Palette()[8], Rgb(192, 220, 192));
  EXPECT_EQ(display.Palette()[253], Rgb(255, 0, 255));
  EXPECT_EQ(display.Palette()[255], Rgb(255, 255, 255));
  EXPECT_EQ(display.CurrentColorTable(), table) << "the table itself keeps its own colours";
}

TEST_F(Display, SetUpAndEveryRestoreReloadThePicturesWithTheDefaultPalette) {
  {
    TDXDraw display("test", Recording());
    EXPECT_FALSE(display.CanDraw());
    display.SetColorTables(Rainbow());
    display.Initialize();
    EXPECT_EQ(log, (std::vector<std::string>{"initialized", "restored"}));
    EXPECT_EQ(restoredPalette, MakeDisplayPalette(Rainbow()));
    EXPECT_TRUE(display.CanDraw());
    EXPECT_EQ(log.size(), 2u) << "nothing was lost, so nothing is restored";

    display.Surface().Fill(42);
    display.MarkLost();
    EXPECT_TRUE(display.CanDraw());
    EXPECT_EQ(log.back(), "restored");
    EXPECT_EQ(display.Surface().At(320, 240), 0) << "a restore clears the back surface";
    display.Present();
  }
  // The inner scope has ended, so the destructor has run by now.
  EXPECT_EQ(log.back(), "finalized");
}

TEST_F(Display, TextGoesOntoTheBackSurface) {
  TDXDraw display("test", Recording());
  display.Initialize();
  display.TextOut(18, 462, "Version");
  int white = 0;
  for (int y = 462; y < 476; ++y) {
    for (int x = 18; x < 80; ++x) white += display.Surface().At(x, y) == 255;
  }
  EXPECT_GT(white, 20);
}

TEST_F(Display, MapsWindowPixelsToTheFrame) {
  TDXDraw display("test", Recording());
  EXPECT_EQ(display.WindowToFrame(10, 10), std::nullopt) << "no window yet";
  display.Initialize();
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(display.Window(), &w, &h);
  const FramePlacement place = FramePlacement::Fit(w, h, 640, 480);
  const int k = place.width / 640;
  // Scales a frame point up to the window and expects it back: with k = 2, the offset (1084, 844)
  // inside the placement gives (542, 422).
  EXPECT_EQ(display.WindowToFrame(place.left + 542 * k, place.top + 422 * k),
            (FramePoint{542, 422}));
}

// The window after frames that are composed, that go back to an earlier colour (index 0
// among them), and that are drawn directly on the surface between composed ones.
TEST_F(Display, TheWindowShowsEveryFrameComposedOrDrawnDirectly) {
  TDXDraw display("test", Recording());
  display.SetColorTables(Rainbow());
  display.Initialize();
  const SurfaceRect whole{0, 0, 640, 480};
  const SurfaceRect square{100, 100, 200, 200};
  const SurfaceRect beside{400, 300, 480, 380};
  // Each step a composed frame of fills, or one fill drawn directly.
  struct Step {
    bool direct;
    std::vector<test::Fill> fills;
  };
  // Steps 1 to 3, counted from 0, turn the ground 4, 0, 4 under an unchanged square; step 5 lists
  // no draws at all. The last three compose only the square, after direct fills.
  const std::vector<Step> steps = {
      {true, {{beside, 7}}},
      {false, {{whole, 4}, {square, 9}}},
      {false, {{whole, 0}, {square, 9}}},
      {false, {{whole, 4}, {square, 9}}},
      {false, {{whole, 0}}},
      {false, {}},
      {true, {{beside, 7}}},
      {true, {{square, 8}}},
      {true, {{beside, 0}}},
      {false, {{square, 5}}},
      {false, {{square, 6}}},
      {false, {{square, 5}}},
  };
  for (std::size_t step = 0; step < steps.size(); ++step) {
    test::DrawFills(display, steps[step].direct, steps[step].fills);
    // An ASSERT inside DrawFills leaves only that helper, so the loop has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(test::WindowMismatches(display, display.Surface()), 0) << "after step " << step;
  }
}

}  // namespace
}  // namespace tornello
