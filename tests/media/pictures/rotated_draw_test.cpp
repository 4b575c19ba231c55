#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/picture_catalogue.h"
#include "media/picture_catalogue_rotated.h"
#include "picture_fixtures.h"
#include "rotation_reference.h"

namespace tornello {
namespace {

using test::AgreesWithFormulas;
using test::TexturedSurface;

constexpr std::uint8_t kBackground = 1;
constexpr std::uint8_t kKey = 5;

struct RotatedCase {
  const char* name;
  int pattern;  // band of the 13 x 17 source bands
  RotatedPlacement placement;
  bool keyed;
};

class RotatedDrawAgainstFormulas : public testing::TestWithParam<RotatedCase> {};

TEST_P(RotatedDrawAgainstFormulas, MatchesEveryPixelUpToBoundaryRounding) {
  const RotatedCase& c = GetParam();
  // Three 13 x 17 bands, so that patterns 1 and 2 do not start at the top.
  const IndexedSurface source = TexturedSurface(13, 51, 4, kKey);
  const PatternRect rect{0, 17 * c.pattern, 13, 17};
  IndexedSurface before(70, 50);
  before.Fill(kBackground);
  const std::optional<std::uint8_t> key =
      c.keyed ? std::optional<std::uint8_t>(kKey) : std::nullopt;

  IndexedSurface drawn = before;
  DrawRotatedPattern(drawn, source, rect, c.placement, key);

  EXPECT_TRUE(AgreesWithFormulas(drawn, before, source, rect, c.placement, key));
  EXPECT_NE(drawn, before) << "something is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Rotated, RotatedDrawAgainstFormulas,
    testing::Values(RotatedCase{"Upright", 0, {20, 10, 13, 17, 0, 0, 0}, false},
                    RotatedCase{"UprightKeyed", 1, {20, 10, 13, 17, 0, 0, 0}, true},
                    RotatedCase{"LabelTurning", 1, {35, 25, 13, 17, 0.5, 0.5, 19}, true},
                    RotatedCase{"ArmStretched", 2, {30, 8, 14, 34, 0.32, 0.21, 25}, true},
                    RotatedCase{"ArmSwungFurther", 0, {30, 8, 14, 34, 0.32, 0.21, 35}, false},
                    RotatedCase{"QuarterTurn", 1, {30, 20, 13, 17, 0.5, 0.5, 64}, true},
                    RotatedCase{"HalfTurn", 2, {30, 20, 13, 17, 0.5, 0.5, 128}, false},
                    RotatedCase{"ThreeQuarters", 0, {30, 20, 13, 17, 0.5, 0.5, 192}, true},
                    RotatedCase{"NearlyFull", 1, {30, 20, 13, 17, 0.5, 0.5, 255}, false},
                    RotatedCase{"Anticlockwise", 1, {30, 20, 13, 17, 0.3, 0.7, -40}, true},
                    RotatedCase{"ManyTurns", 2, {30, 20, 13, 17, 0.5, 0.5, 256 * 5 + 77}, false},
                    RotatedCase{"Shrunk", 0, {30, 20, 6, 8, 0.5, 0.5, 30}, false},
                    RotatedCase{"Enlarged", 1, {35, 25, 39, 45, 0.5, 0.5, 11}, true},
                    RotatedCase{"Mirrored", 2, {35, 25, -20, 17, 0.5, 0.5, 50}, false},
                    RotatedCase{"CentreOutside", 0, {40, 20, 13, 17, 1.5, -0.4, 90}, true},
                    RotatedCase{"PastTopLeft", 1, {2, 3, 26, 34, 0.5, 0.5, 21}, false},
                    RotatedCase{"PastBottomRight", 2, {66, 47, 26, 34, 0.5, 0.5, 160}, true},
                    RotatedCase{"TallerThanSurface", 0, {35, 25, 20, 140, 0.5, 0.5, 7}, false}),
    [](const testing::TestParamInfo<RotatedCase>& info) { return std::string(info.param.name); });

// An upright test pattern of distinct pixels, drawn through an item as the program does.
struct Drawing {
  IndexedSurface source = TexturedSurface(9, 14);
  PatternRect rect{0, 0, 9, 14};

  IndexedSurface Draw(const RotatedPlacement& p, int width = 60, int height = 50) const {
    IndexedSurface dest(width, height);
    dest.Fill(kBackground);
    DrawRotatedPattern(dest, source, rect, p, std::nullopt);
    return dest;
  }
};

TEST(RotatedDraw, UprightAtNaturalSizeIsThePatternDraw) {
  const IndexedSurface source = TexturedSurface(9, 28, 3, kKey);
  for (const bool keyed : {false, true}) {
    const std::optional<std::uint8_t> key =
        keyed ? std::optional<std::uint8_t>(kKey) : std::nullopt;
    for (const auto& [x, y] : {std::pair{12, 7}, std::pair{-3, -5}, std::pair{55, 40}}) {
      IndexedSurface rotated(60, 50), copied(60, 50);
      rotated.Fill(kBackground);
      copied.Fill(kBackground);
      const PatternRect band{0, 14, 9, 14};
      DrawRotatedPattern(rotated, source, band, {x, y, 9, 14, 0, 0, 0}, key);
      CopyPattern(copied, x, y, source, band, key);
      EXPECT_EQ(rotated, copied) << "at (" << x << ", " << y << ")" << (keyed ? " keyed" : "");
    }
  }
}

TEST(RotatedDraw, WholeTurnsGiveTheSameDrawing) {
  const Drawing drawing;
  for (const int angle : {0, 3, 25, 64, 100, 128, 200, 255}) {
    const IndexedSurface once = drawing.Draw({30, 25, 11, 17, 0.32, 0.21, angle});
    for (const int turns : {1, 2, -1, -3}) {
      EXPECT_EQ(drawing.Draw({30, 25, 11, 17, 0.32, 0.21, angle + 256 * turns}), once)
          << "angle " << angle << " and " << turns << " turns";
    }
  }
}

// Turned about its top-left corner at natural size, quarter turns map the pixel grid onto itself:
// source (i, j) lands exactly on the expected pixel.
TEST(RotatedDraw, QuarterTurnsGoClockwise) {
  const Drawing drawing;
  const int x = 30, y = 25;
  struct Quarter {
    int angle;
    int dxPerI, dxPerJ, dyPerI, dyPerJ;
  };
  // Clockwise on a screen whose y grows downwards: right turns to down, down to left. Each
  // destination pixel samples at its top-left corner, so the turned pattern keeps (x, y).
  const Quarter quarters[] = {
      {64, 0, -1, 1, 0},    // (i, j) -> (x - j, y + i)
      {128, -1, 0, 0, -1},  // (i, j) -> (x - i, y - j)
      {192, 0, 1, -1, 0},   // (i, j) -> (x + j, y - i)
      {-64, 0, 1, -1, 0},   // a quarter anticlockwise is three clockwise
  };
  for (const Quarter& q : quarters) {
    IndexedSurface expected(60, 50);
    expected.Fill(kBackground);
    for (int j = 0; j < 14; ++j) {
      for (int i = 0; i < 9; ++i) {
        expected.Set(x + q.dxPerI * i + q.dxPerJ * j, y + q.dyPerI * i + q.dyPerJ * j,
                     drawing.source.At(i, j));
      }
    }
    EXPECT_EQ(drawing.Draw({x, y, 9, 14, 0, 0, q.angle}), expected) << "angle " << q.angle;
  }
}

// A pattern hanging down from its pivot: positive angles swing its lower end to the left, negative
// ones to the right, by the same amount.
TEST(RotatedDraw, PositiveAnglesSwingTheLowerEndLeftNegativeOnesRight) {
  IndexedSurface arm(6, 30);
  arm.Fill(20);
  for (int x = 0; x < 6; ++x) {
    for (int y = 24; y < 30; ++y) arm.Set(x, y, 30);  // the head
  }
  auto headCentreX = [&](int angle) {
    IndexedSurface dest(80, 80);
    dest.Fill(kBackground);
    DrawRotatedPattern(dest, arm, {0, 0, 6, 30}, {40, 20, 6, 30, 0.5, 0.1, angle}, std::nullopt);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 80; ++x) {
        if (dest.At(x, y) == 30) {
          sum += x;
          ++count;
        }
      }
    }
    EXPECT_GT(count, 0) << "angle " << angle;
    return count > 0 ? sum / count : 0.0;
  };
  const double upright = headCentreX(0);
  EXPECT_NEAR(upright, 40, 0.6);
  for (const int angle : {10, 25, 64}) {
    const double clockwise = headCentreX(angle);
    const double anticlockwise = headCentreX(-angle);
    EXPECT_LT(clockwise, upright - 3) << "angle " << angle;
    EXPECT_GT(anticlockwise, upright + 3) << "angle " << -angle;
    // Pixels sample at their top-left corners, so the mirror image sits up to a pixel across.
    EXPECT_NEAR(upright - clockwise, anticlockwise - upright, 1.5) << "angle " << angle;
  }
}

TEST(RotatedDraw, DrawsNothingForEmptySizesOrWhenWhollyOff) {
  const Drawing drawing;
  const IndexedSurface blank = drawing.Draw({-1000, 0, 9, 14, 0, 0, 0});
  IndexedSurface empty(60, 50);
  empty.Fill(kBackground);
  EXPECT_EQ(blank, empty);
  const RotatedPlacement nothing[] = {
      {30, 25, 0, 14, 0.5, 0.5, 10},        {30, 25, 9, 0, 0.5, 0.5, 10},
      {-30, 25, 9, 14, 0.5, 0.5, 10},       {30, 90, 9, 14, 0.5, 0.5, 10},
      {30, 25, 9, 14, NAN, 0.5, 10},        {30, 25, 9, 14, 0.5, INFINITY, 10},
      {2147483647, 25, 9, 14, 0.5, 0.5, 3}, {30, -2147483647 - 1, 9, 14, 0.5, 0.5, 3},
  };
  for (const RotatedPlacement& p : nothing) {
    EXPECT_EQ(drawing.Draw(p), empty)
        << p.x << ", " << p.y << " size " << p.width << " x " << p.height;
  }
  // Nor when the pattern's rectangle leaves the source.
  IndexedSurface dest = empty;
  DrawRotatedPattern(dest, drawing.source, {0, 5, 9, 14}, {30, 25, 9, 14, 0.5, 0.5, 10},
                     std::nullopt);
  EXPECT_EQ(dest, empty);
}

// Extreme sizes must neither crash nor read outside the pattern (the sanitizer build watches);
// what they draw is still the formulas' picture.
TEST(RotatedDraw, ExtremeSizesStayOnTheFormulas) {
  const IndexedSurface source = TexturedSurface(13, 17);
  const PatternRect rect{0, 0, 13, 17};
  const RotatedPlacement extremes[] = {
      {30, 25, 1, 2000000000, 0.5, 0.5, 3}, {30, 25, 2000000000, 1, 0.5, 0.5, 61},
      {30, 25, 1, 1, 0.5, 0.5, 45},         {30, 25, -2147483647 - 1, 3, 0.5, 0.5, 1},
      {30, 25, 13, 17, 1e9, -1e9, 7},
  };
  for (const RotatedPlacement& p : extremes) {
    IndexedSurface before(60, 50);
    before.Fill(kBackground);
    IndexedSurface drawn = before;
    DrawRotatedPattern(drawn, source, rect, p, std::nullopt);
    EXPECT_TRUE(AgreesWithFormulas(drawn, before, source, rect, p, std::nullopt))
        << "size " << p.width << " x " << p.height;
  }
}

// The tone arm: a 93 x 380 pattern drawn 96 wide, turning about (0.32, 0.21) of its drawn size at
// (497, 105) on the 640 x 480 frame.
class ArmDrawing : public testing::Test {
 protected:
  IndexedSurface arm = TexturedSurface(93, 380);

  IndexedSurface Draw(int angle) const {
    IndexedSurface frame(640, 480);
    frame.Fill(kBackground);
    DrawRotatedPattern(frame, arm, {0, 0, 93, 380}, {497, 105, 96, 380, 0.32, 0.21, angle},
                       std::nullopt);
    return frame;
  }
};

TEST_F(ArmDrawing, ItsPivotStaysOnTheSamePixelAtEveryAngle) {
  // The picture's point (93 x 0.32, 380 x 0.21) = (29.76, 79.8) lies in its pixel (29, 79).
  for (int angle = -40; angle <= 300; angle += 7) {
    EXPECT_EQ(Draw(angle).At(497, 105), arm.At(29, 79)) << "angle " << angle;
  }
}

TEST_F(ArmDrawing, UprightItCoversItsStretchedBox) {
  const IndexedSurface frame = Draw(0);
  int left = 640, right = -1, top = 480, bottom = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (frame.At(x, y) == kBackground) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // x 466.28 to 562.28 and y 25.2 to 405.2: whole pixels 467..562 and 26..405.
  EXPECT_EQ(left, 467);
  EXPECT_EQ(right, 562);
  EXPECT_EQ(top, 26);
  EXPECT_EQ(bottom, 405);
  IndexedSurface before(640, 480);
  before.Fill(kBackground);
  EXPECT_TRUE(AgreesWithFormulas(frame, before, arm, {0, 0, 93, 380},
                                 {497, 105, 96, 380, 0.32, 0.21, 0}, std::nullopt));
}

// Every pixel a draw changes, found by drawing over two different fills.
std::vector<std::pair<int, int>> ChangedPixels(const IndexedSurface& source,
                                               const PatternRect& rect,
                                               const RotatedPlacement& placement,
                                               std::optional<std::uint8_t> key) {
  IndexedSurface over0(120, 100), over255(120, 100);
  over255.Fill(255);
  DrawRotatedPattern(over0, source, rect, placement, key);
  DrawRotatedPattern(over255, source, rect, placement, key);
  std::vector<std::pair<int, int>> changed;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (over0.At(x, y) != 0 || over255.At(x, y) != 255) changed.emplace_back(x, y);
    }
  }
  return changed;
}

TEST(RotatedDraw, TheReachHoldsEveryPixelTheDrawChangesAtEveryAngle) {
  // Key everywhere but a ring and single pixels at the pattern's corners.
  IndexedSurface ringed(30, 24);
  ringed.Fill(kKey);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 30; ++x) {
      const double r = std::hypot(x + 0.5 - 15, y + 0.5 - 12);
      if (r > 7 && r < 10) ringed.Set(x, y, test::Texture(x, y));
    }
  }
  IndexedSurface cornered = ringed;
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{29, 0}, std::pair{0, 23}, std::pair{29, 23}})
    cornered.Set(x, y, 77);
  const IndexedSurface textured = TexturedSurface(30, 24);
  struct Case {
    const char* name;
    const IndexedSurface* source;
    RotatedPlacement placement;  // angle taken from the loop
    std::optional<std::uint8_t> key;
  };
  const Case cases[] = {
      {"ring at its own size", &ringed, {60, 50, 30, 24, 0.5, 0.5, 0}, kKey},
      {"ring enlarged unevenly", &ringed, {60, 50, 75, 40, 0.5, 0.5, 0}, kKey},
      {"ring shrunk, off centre", &ringed, {60, 50, 17, 13, 0.2, 0.9, 0}, kKey},
      {"corners mirrored", &cornered, {60, 50, -45, 30, 0.3, 0.6, 0}, kKey},
      {"corners upside down", &cornered, {60, 50, 30, -33, 0.5, 0.5, 0}, kKey},
      {"no key", &textured, {60, 50, 41, 29, 0.4, 0.45, 0}, std::nullopt},
      {"part off the surface", &cornered, {110, 5, 50, 40, 0.5, 0.5, 0}, kKey},
  };
  const PatternRect rect{0, 0, 30, 24};
  for (const Case& c : cases) {
    const double reach = TurnedReach(*c.source, rect, c.placement, c.key);
    ASSERT_GT(reach, 0) << c.name;
    for (int angle = -3; angle < 260; ++angle) {
      RotatedPlacement placement = c.placement;
      placement.angle = angle;
      const IndexedSurface frame(120, 100);
      const SurfaceRect bounds = RotatedBounds(frame, *c.source, rect, placement, reach);
      for (const auto& [x, y] : ChangedPixels(*c.source, rect, placement, c.key)) {
        ASSERT_TRUE(bounds.Overlaps({x, y, x + 1, y + 1}))
            << c.name << " at angle " << angle << ": (" << x << ", " << y << ") outside";
      }
    }
  }
  IndexedSurface allKey(30, 24);
  allKey.Fill(kKey);
  const RotatedPlacement placement{60, 50, 30, 24, 0.5, 0.5, 20};
  EXPECT_LT(TurnedReach(allKey, rect, placement, kKey), 0);
  EXPECT_TRUE(RotatedBounds(IndexedSurface(120, 100), allKey, rect, placement,
                            TurnedReach(allKey, rect, placement, kKey))
                  .Empty());
}

}  // namespace
}  // namespace tornello
