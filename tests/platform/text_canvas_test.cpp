/*
 * Draws text onto small palette surfaces and checks the result pixel by pixel. ExtentOf reduces a
 * surface to the bounding box of one palette index, so the first test can measure the box and the
 * glyphs apart. The second test draws across two opposite corners and looks at the corner pixels.
 */
#include "platform/video/text_canvas.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

struct Extent {
  // Inverted limits, so the first matching pixel replaces all four; an index that is not found
  // leaves right and bottom at -1.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Extent ExtentOf(const IndexedSurface& s, std::uint8_t index) {
  Extent e;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      if (s.At(x, y) != index) continue;
      e.left = std::min(e.left, x);
      e.top = std::min(e.top, y);
      e.right = std::max(e.right, x);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST(TextCanvas, WritesWhiteGlyphsOnAnOpaqueBlackBoxAtTheCorner) {
  IndexedSurface surface(200, 40);
  surface.Fill(77);
  TextCanvas canvas;
  // The literal is split because a hex escape takes in the hex digits that follow it, so \xB2 and
  // 3 unsplit would read as one escape.
  canvas.TextOut(surface, 18, 10,
                 "Version \xCE\xB2"
                 "3");

  const Extent box = ExtentOf(surface, TextCanvas::kBoxIndex);
  EXPECT_EQ(box.left, 18);
  EXPECT_EQ(box.top, 10);
  const Extent text = ExtentOf(surface, TextCanvas::kTextIndex);
  // Must stop the test: without glyph pixels, left and top stay at 1 << 30 and would pass the next
  // two checks.
  ASSERT_GE(text.right, 0) << "no glyph pixel drawn";
  EXPECT_GE(text.left, 18);
  EXPECT_GE(text.top, 10);
  // 8 pt at 96 dpi: capitals about 8 pixels tall, the line box 11 to 14 pixels.
  EXPECT_GE(text.bottom - text.top + 1, 7);
  EXPECT_LE(box.bottom - box.top + 1, 14);
  EXPECT_GE(box.bottom - box.top + 1, 11);

  // Only the two text colours inside the box, the old pixels everywhere else.
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      const std::uint8_t p = surface.At(x, y);
      if (inBox) {
        EXPECT_TRUE(p == TextCanvas::kTextIndex || p == TextCanvas::kBoxIndex) << x << "," << y;
      } else {
        EXPECT_EQ(p, 77) << x << "," << y;
      }
    }
  }
}

TEST(TextCanvas, CutsTextAtTheSurfaceEdges) {
  IndexedSurface surface(30, 8);
  surface.Fill(5);
  TextCanvas canvas;
  canvas.TextOut(surface, -6, -3, "Wide text line");
  canvas.TextOut(surface, 25, 4, "Wide text line");
  EXPECT_NE(surface.At(0, 0), 5);
  EXPECT_NE(surface.At(29, 7), 5);
}

}  // namespace
}  // namespace tornello
