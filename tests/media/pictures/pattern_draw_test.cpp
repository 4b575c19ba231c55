/*
 * Checks how a picture is cut into numbered patterns and how one pattern is drawn onto a surface.
 * The layout test compares the number of rectangles and one probed rectangle with figures worked
 * out by hand. The clipping test draws through a loaded list and compares the whole surface with a
 * slow per-pixel reference, once opaque and once transparent. The last test covers pattern numbers
 * outside the grid, for both straight and rotated drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/picture_catalogue.h"
#include "media/picture_catalogue_patterns.h"
#include "picture_fixtures.h"

namespace tornello {
namespace {

using test::Item;
using test::TexturedBitmap;
using test::TexturedPalette;

// Sizes are in pixels; the skip values are the gaps between neighbouring patterns. When count is
// 0, probe and probeRect are not looked at.
struct GridCase {
  const char* name;
  int pictureWidth, pictureHeight, patternWidth, patternHeight, skipWidth, skipHeight;
  int count;
  int probe;  // a pattern whose rectangle is checked
  PatternRect probeRect;
};

class PatternGridLayout : public testing::TestWithParam<GridCase> {};

TEST_P(PatternGridLayout, CutsRowByRowFromTheTopLeft) {
  const GridCase& c = GetParam();
  const auto grid = PatternGrid(c.pictureWidth, c.pictureHeight, c.patternWidth, c.patternHeight,
                                c.skipWidth, c.skipHeight);
  // An assertion that ends the test here, since probing a grid of the wrong size could index past
  // its end.
  ASSERT_EQ(static_cast<int>(grid.size()), c.count);
  if (c.count > 0) {
    EXPECT_EQ(grid[c.probe], c.probeRect);
  }
}

// With gaps, a 3-pixel pattern and a skip of 1 start at 0 and 4; a third at 8 would end at 11,
// past the 10-pixel edge, so the grid is 2 x 2. Numbering runs across first: in the 6 x 4 picture
// cut into 2 x 2 there are three columns, so pattern 4 is row 1, column 1, at (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternGridLayout,
    testing::Values(GridCase{"DigitStripBands", 24, 160, 24, 16, 0, 0, 10, 9, {0, 144, 24, 16}},
                    GridCase{"SmallDigitsWithLoneOne", 16, 88, 16, 8, 0, 0, 11, 10, {0, 80, 16, 8}},
                    GridCase{"ButtonThreeStates", 11, 87, 11, 29, 0, 0, 3, 2, {0, 58, 11, 29}},
                    GridCase{
                        "WholePictureWhenNoSize", 616, 440, 0, 0, 0, 0, 1, 0, {0, 0, 616, 440}},
                    GridCase{"NegativeSizeMeansWhole", 16, 16, -3, -1, 0, 0, 1, 0, {0, 0, 16, 16}},
                    GridCase{"SizeEqualToPicture", 9, 5, 9, 5, 0, 0, 1, 0, {0, 0, 9, 5}},
                    GridCase{"RowsNumberedAcrossFirst", 6, 4, 2, 2, 0, 0, 6, 4, {2, 2, 2, 2}},
                    GridCase{"PartialColumnDropped", 7, 4, 2, 2, 0, 0, 6, 5, {4, 2, 2, 2}},
                    GridCase{"GapsBetweenPatterns", 10, 10, 3, 3, 1, 1, 4, 3, {4, 4, 3, 3}},
                    GridCase{"PatternLargerThanPicture", 8, 8, 9, 4, 0, 0, 0, 0, {}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// The straightforward reading of the pattern draw: each destination pixel asks where it comes
// from.
IndexedSurface ReferencePattern(IndexedSurface dest, int x, int y, const IndexedSurface& source,
                                const PatternRect& rect, int key) {
  // Works on its own copy of the destination, so the caller's surface stays as it was and can be
  // drawn on afterwards.
  for (int dy = 0; dy < dest.Height(); ++dy) {
    for (int dx = 0; dx < dest.Width(); ++dx) {
      // The subtraction is done in 64 bits because x and y go down to the smallest int, where
      // negating them in int would overflow.
      const long long sx = rect.left + dx - static_cast<long long>(x);
      const long long sy = rect.top + dy - static_cast<long long>(y);
      if (sx < rect.left || sx >= rect.left + rect.width || sy < rect.top ||
          sy >= rect.top + rect.height || sx >= source.Width() || sy >= source.Height()) {
        continue;
      }
      const std::uint8_t pixel = source.At(static_cast<int>(sx), static_cast<int>(sy));
      // A key of -1 equals no 8-bit pixel, so passing it draws everything, keys included.
      if (pixel != key) dest.Set(dx, dy, pixel);
    }
  }
  return dest;
}

struct ClipCase {
  const char* name;
  int x, y;
};

class PatternDrawClipping : public testing::TestWithParam<ClipCase> {};

// A 7 x 5 pattern (pattern 1 of a two-band picture) on a 12 x 10 surface, with key pixels in it,
// placed across every edge and corner and wholly outside.
TEST_P(PatternDrawClipping, DrawsTheVisiblePartAndSkipsKeysOnlyWhenTransparent) {
  const ClipCase& c = GetParam();
  for (const bool transparent : {false, true}) {
    IndexedBitmap bitmap = TexturedBitmap(7, 10);
    // Puts the key index at every fourth pixel. Pattern 1 covers pixels 35 to 69, so offsets 36,
    // 40 and so on up to 68 lie inside it and the two modes give different results.
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) bitmap.pixels[i] = 3;
    TDXImageList list({Item("Strip", bitmap, 7, 5, transparent, TexturedPalette()[3])});
    list.DisplayInitialized();
    list.DisplayRestored(TexturedPalette());
    TPictureCollectionItem& item = list.FindPicture("Strip");
    // The reference skips index 3, so the comparison only means something if the list found the
    // same key.
    ASSERT_EQ(item.KeyIndex(), 3);

    IndexedSurface dest(12, 10);
    dest.Fill(1);
    // The reference reads the loaded copy, not the bitmap, so this checks drawing alone and not
    // colour conversion.
    const IndexedSurface expected = ReferencePattern(dest, c.x, c.y, item.LoadedCopy(),
                                                     item.Patterns()[1], transparent ? 3 : -1);
    item.DrawPattern(dest, c.x, c.y, 1);
    EXPECT_EQ(dest, expected) << (transparent ? "transparent" : "opaque");
  }
}

// At x = -7 the last of the 7 columns falls on -1, and at y = 10 the first row is just below the
// surface, so both draw nothing. At (9, 8) a 3 x 2 corner remains visible. At the int limits,
// adding the pattern width to x in int would overflow.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternDrawClipping,
    testing::Values(ClipCase{"Inside", 2, 3}, ClipCase{"PastLeft", -4, 2},
                    ClipCase{"PastTop", 3, -2}, ClipCase{"PastRight", 8, 1},
                    ClipCase{"PastBottom", 1, 7}, ClipCase{"PastTopLeftCorner", -5, -3},
                    ClipCase{"PastBottomRightCorner", 9, 8}, ClipCase{"JustOffLeft", -7, 0},
                    ClipCase{"JustOffBottom", 0, 10}, ClipCase{"FarOff", 100000, -100000},
                    ClipCase{"AtTheIntLimits", 2147483647, -2147483647 - 1}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(PatternDraw, IndexOutsideThePatternsDrawsNothing) {
  TDXImageList list({Item("Bands", TexturedBitmap(4, 9), 4, 3)});
  list.DisplayInitialized();
  list.DisplayRestored(TexturedPalette());
  TPictureCollectionItem& item = list.FindPicture("Bands");
  ASSERT_EQ(item.PatternCount(), 3);

  IndexedSurface blank(8, 8);
  blank.Fill(1);
  // Valid numbers are 0 to 2. The smallest int is written as a subtraction because 2147483648 does
  // not fit in an int.
  for (const int index : {-1, 3, 4, -2147483647 - 1, 2147483647}) {
    IndexedSurface dest = blank;
    item.DrawPattern(dest, 0, 0, index);
    item.DrawRotated(dest, 2, 2, 4, 3, index, 0.5, 0.5, 10);
    EXPECT_EQ(dest, blank) << "pattern " << index;
  }
  // Without this, a draw that never does anything would pass the loop above.
  IndexedSurface dest = blank;
  item.DrawPattern(dest, 0, 0, 2);
  EXPECT_NE(dest, blank) << "the last pattern draws";
}

}  // namespace
}  // namespace tornello
