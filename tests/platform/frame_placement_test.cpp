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
