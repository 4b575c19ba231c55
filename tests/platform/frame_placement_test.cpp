#include "platform/video/frame_placement.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

TEST(FramePlacement, ScalesByTheLargestWholeFactorAndCentres) {
  struct Case {
    int windowWidth, windowHeight;
    FramePlacement expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1920, 1080, {320, 60, 1280, 960}},
      {1280, 1024, {0, 32, 1280, 960}},
      {2560, 1440, {320, 0, 1920, 1440}},
      {1279, 959, {319, 239, 640, 480}},
      {320, 480, {0, 120, 320, 240}},  // smaller than the frame: shrunk to fit
  };
  for (const Case& c : cases) {
    const FramePlacement p = FramePlacement::Fit(c.windowWidth, c.windowHeight, 640, 480);
    EXPECT_EQ(p.left, c.expected.left) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.top, c.expected.top) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.width, c.expected.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(p.height, c.expected.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(FramePlacement, TheFramedWindowFitsTheWorkArea) {
  struct Case {
    ScreenRect workArea;
    WindowBorders borders;
    ScreenRect expected;
  };
  const Case cases[] = {
      // No window manager: the whole screen, three times the frame.
      {{0, 0, 2560, 1440}, {}, {320, 0, 1920, 1440}},
      // A title bar of 20 pixels leaves no room for three times the frame's height.
      {{0, 0, 2560, 1440}, {20, 1, 1, 1}, {640, 249, 1280, 960}},
      // Exactly room for the borders around twice the frame.
      {{0, 0, 1282, 982}, {20, 1, 1, 1}, {1, 20, 1280, 960}},
      {{0, 0, 1281, 982}, {20, 1, 1, 1}, {320, 20 + 240, 640, 480}},
      // A panel keeps the work area off the screen's top left.
      {{0, 32, 1920, 1048}, {24, 4, 4, 4}, {320, 32 + 24 + 30, 1280, 960}},
      {{100, 0, 1820, 1080}, {0, 0, 0, 0}, {100 + 270, 60, 1280, 960}},
      // Too small for even once the frame: the title bar stays in the area.
      {{0, 0, 800, 480}, {30, 2, 2, 2}, {80, 30, 640, 480}},
  };
  for (const Case& c : cases) {
    const ScreenRect inside = FramedWindowInWorkArea(c.workArea, c.borders, 640, 480);
    EXPECT_EQ(inside, c.expected) << c.workArea.x << "," << c.workArea.y << " " << c.workArea.width
                                  << "x" << c.workArea.height << " top border " << c.borders.top;
  }
}

TEST(FramePlacement, MapsWindowPixelsBackToFramePixels) {
  const FramePlacement p = FramePlacement::Fit(1920, 1080, 640, 480);
  struct Case {
    int x, y;
    std::optional<FramePoint> frame;
  };
  const Case cases[] = {
      {320, 60, FramePoint{0, 0}},
      {321, 61, FramePoint{0, 0}},
      {322, 62, FramePoint{1, 1}},
      {320 + 542 * 2, 60 + 422 * 2, FramePoint{542, 422}},
      {320 + 542 * 2 + 1, 60 + 422 * 2 + 1, FramePoint{542, 422}},
      {1599, 1019, FramePoint{639, 479}},
      {319, 500, std::nullopt},
      {1600, 500, std::nullopt},
      {800, 59, std::nullopt},
      {800, 1020, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.ToFrame(c.x, c.y, 640, 480), c.frame) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace tornello
