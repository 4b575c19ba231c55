/*
 * Checks how one 256-entry colour table is built from the pictures of a list, and how a colour
 * that is not in a table finds its nearest entry. The building tests hand small one-row pictures
 * to a list and read entries 8 to 247, the ones left free between the fixed colours. One of them
 * also loads the list against its own table, which ties the building to the matching. The
 * parameterised test then drives the matcher alone with a hand-made palette.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "media/picture_catalogue.h"
#include "media/picture_catalogue_colors.h"
#include "picture_fixtures.h"
#include "tests/media/pictures/standard_colors.h"

namespace tornello {
namespace {

using test::BitmapOf;
using test::Item;

// Keyed by table index; an index that is absent here is a free entry.
const std::map<int, RgbQuad>& kFixed = test::kStandardColors;

// Returns the table by value, because the list that built it ends with this function.
ColorTable BuildFrom(std::vector<TPictureCollectionItem> items) {
  TDXImageList list(std::move(items));
  list.BuildColorTable();
  return list.ColorTable();
}

// A picture of one row using each of the given indices once.
IndexedBitmap RowOf(const std::vector<std::uint8_t>& indices, const std::vector<RgbQuad>& colors) {
  return BitmapOf({indices}, colors);
}

TEST(BuildColorTable, HoldsTheSixteenFixedColoursAndZeroElsewhere) {
  const ColorTable table = BuildFrom({});
  // With no pictures, each entry outside the fixed set must still be all zero, the reserved byte
  // included.
  for (int i = 0; i < 256; ++i) {
    const auto fixed = kFixed.find(i);
    EXPECT_EQ(table[i], fixed != kFixed.end() ? fixed->second : RgbQuad{}) << "entry " << i;
  }
}

TEST(BuildColorTable, AddsUsedColoursInPictureOrderThenRisingIndex) {
  const RgbQuad a = Rgb(10, 20, 30), b = Rgb(40, 50, 60), c = Rgb(70, 80, 90);
  const RgbQuad d = Rgb(1, 2, 3), e = Rgb(4, 5, 6);
  // The first picture uses its indices 3 and 1 (in that pixel order); index 2 is in its table
  // but no pixel uses it.
  IndexedBitmap first = RowOf({3, 1, 3}, {Rgb(9, 9, 9), b, Rgb(200, 1, 1), a});
  // The second repeats a, holds fuchsia (a fixed colour) and brings c; d at index 0 unused.
  IndexedBitmap second = RowOf({4, 2, 1, 4}, {d, Rgb(255, 0, 255), a, Rgb(0, 0, 0), c});
  IndexedBitmap third = RowOf({0}, {e});

  // Free entries start at 8. First uses indices 1 and 3, so b goes to 8 and a to 9, although the
  // pixel for a comes first. Empty adds nothing. In Second, fuchsia and a are already held and
  // indices 0 and 3 have no pixel, so only c is added, at 10. Third adds e at 11.
  const ColorTable table = BuildFrom({Item("First", first), Item("Empty", IndexedBitmap{}),
                                      Item("Second", second), Item("Third", third)});

  EXPECT_EQ(table[8], b);
  EXPECT_EQ(table[9], a);
  EXPECT_EQ(table[10], c);
  EXPECT_EQ(table[11], e);
  // Stops before 248, where the upper fixed colours begin.
  for (int i = 12; i < 248; ++i) EXPECT_EQ(table[i], RgbQuad{}) << "entry " << i;
}

// The two colours differ only in the reserved byte, yet each needs its own entry. The matcher
// below ignores that byte; building the table must not.
TEST(BuildColorTable, TellsColoursApartByAllFourBytes) {
  RgbQuad reservedSet = Rgb(10, 20, 30);
  reservedSet.reserved = 7;
  const ColorTable table = BuildFrom({Item("One", RowOf({0, 1}, {Rgb(10, 20, 30), reservedSet}))});
  EXPECT_EQ(table[8], Rgb(10, 20, 30));
  EXPECT_EQ(table[9], reservedSet);
}

TEST(BuildColorTable, PictureOfMoreThanEightBitsAddsNothing) {
  IndexedBitmap deep;
  deep.width = 2;
  deep.height = 1;
  deep.bitsPerPixel = 24;
  deep.truePixels = {Rgb(1, 1, 1), Rgb(2, 2, 2)};
  const ColorTable table =
      BuildFrom({Item("Deep", deep), Item("Flat", RowOf({0}, {Rgb(3, 3, 3)}))});
  // Flat's colour lands in the first free entry, which shows that Deep took none.
  EXPECT_EQ(table[8], Rgb(3, 3, 3));
  EXPECT_EQ(table[9], RgbQuad{});
}

// The first picture takes all 240 free entries with (i, 50, 50); the second picture's colours no
// longer fit, are not in the table, and its pixels take the nearest entry that is.
TEST(BuildColorTable, DropsColoursPastTheLastFreeEntryAndTheirPixelsTakeTheNearest) {
  std::vector<RgbQuad> firstColors;
  std::vector<std::uint8_t> firstIndices;
  // Colour i goes to entry 8 + i, so the last one, (239, 50, 50), fills entry 247.
  for (int i = 0; i < 240; ++i) {
    firstColors.push_back(Rgb(static_cast<std::uint8_t>(i), 50, 50));
    firstIndices.push_back(static_cast<std::uint8_t>(i));
  }
  // Squared distances to the nearest held colours: 4 to (10, 50, 50), 1 to (200, 50, 50), and 16 *
  // 16 = 256 to (239, 50, 50).
  const std::vector<RgbQuad> late = {Rgb(10, 50, 52), Rgb(200, 49, 50), Rgb(255, 50, 50)};
  TDXImageList list(
      {Item("First", RowOf(firstIndices, firstColors)), Item("Second", RowOf({0, 1, 2}, late))});
  list.BuildColorTable();
  const ColorTable& table = list.ColorTable();

  for (int i = 0; i < 240; ++i) EXPECT_EQ(table[8 + i], firstColors[i]) << "entry " << 8 + i;
  for (const RgbQuad& color : late) {
    EXPECT_EQ(std::count(table.begin(), table.end(), color), 0);
  }

  // Loading converts pixels to table indices, so the table has to be complete before this step.
  list.DisplayInitialized();
  list.DisplayRestored(table);
  const IndexedSurface& second = list.Items()[1].LoadedCopy();
  EXPECT_EQ(second.At(0, 0), 8 + 10);
  EXPECT_EQ(second.At(1, 0), 8 + 200);
  EXPECT_EQ(second.At(2, 0), 8 + 239);
}

struct NearestCase {
  const char* what;
  RgbQuad color;
  int expected;
};

class NearestColor : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestColor, TakesSmallestSquaredDistanceLowestIndexFirst) {
  ColorTable palette{};
  // White filler keeps unset entries far from the dark test colours; for (250, 250, 250) it is the
  // nearest, and entry 0 is the lowest of the equal ones.
  for (auto& entry : palette) entry = Rgb(255, 255, 255);
  palette[2] = Rgb(100, 100, 100);
  palette[3] = Rgb(110, 100, 100);
  palette[5] = Rgb(90, 100, 100);
  palette[7] = Rgb(100, 100, 100);  // a second copy: the lower index must win
  palette[9] = Rgb(0, 0, 200);
  palette[9].reserved = 3;
  // From black, entry 12 is 30 away by plain sum and 900 by squares; entry 13 is 32 by sum but 512
  // by squares, so 13 must win.
  palette[12] = Rgb(30, 0, 0);   // nearer to black by plain differences
  palette[13] = Rgb(16, 16, 0);  // nearer to black by squares

  NearestColorMatcher matcher(palette);
  const NearestCase& c = GetParam();
  EXPECT_EQ(matcher.Nearest(c.color), c.expected);
  EXPECT_EQ(matcher.Nearest(c.color), c.expected) << "answered again from what was kept";
}

INSTANTIATE_TEST_SUITE_P(
    Colours, NearestColor,
    testing::Values(NearestCase{"exact", Rgb(100, 100, 100), 2},
                    NearestCase{"exact at a later index", Rgb(110, 100, 100), 3},
                    NearestCase{"one step off", Rgb(108, 101, 100), 3},
                    NearestCase{"tie between 2 and 3 goes to 2", Rgb(105, 100, 100), 2},
                    NearestCase{"tie between 5 and 2 goes to 2", Rgb(95, 100, 100), 2},
                    NearestCase{"squares, not plain differences", Rgb(0, 0, 0), 13},
                    NearestCase{"reserved byte ignored", Rgb(0, 0, 200), 9},
                    NearestCase{"far corner", Rgb(250, 250, 250), 0},
                    NearestCase{"blue side", Rgb(0, 0, 120), 9}),
    [](const testing::TestParamInfo<NearestCase>& info) {
      // GoogleTest does not accept spaces or punctuation in parameter names, so only letters and
      // digits are kept. Descriptions must still differ after that.
      std::string name;
      for (const char ch : std::string(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name;
    });

}  // namespace
}  // namespace tornello
