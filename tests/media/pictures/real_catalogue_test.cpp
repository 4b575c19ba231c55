// The program's own fifteen pictures, as embedded in the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "media/picture_catalogue.h"
#include "platform/color_table.h"
#include "rotation_reference.h"
#include "tests/media/pictures/standard_colors.h"

namespace tornello {
namespace {

// Checks the embedded pictures from loading to drawing. The fixture builds the catalogue's colour
// table, derives the display palette from it and takes the catalogue through display start-up and
// restore. The tests then read the loaded copies or draw patterns onto surfaces in memory. Upright
// draws are mostly compared with surfaces put together pixel by pixel from the loaded copies,
// rotated ones with reference formulas and bounds. Expected indices come from the colour table or
// are fixed numbers such as 253 and 254, so a change in the order of its entries shows up here.
constexpr RgbQuad kDigitBackground = Rgb(255, 12, 237);
constexpr RgbQuad kDigitUnlit = Rgb(232, 136, 19);
constexpr RgbQuad kBaseUnlit = Rgb(237, 142, 27);

// GoogleTest constructs a new fixture for each test, so a test may finalize and restore the
// display without disturbing the others.
class RealCatalogue : public testing::Test {
 protected:
  // The order matters: the palette is made from the finished colour table, and DisplayRestored
  // needs that palette.
  void SetUp() override {
    pictures.BuildColorTable();
    palette = MakeDisplayPalette(pictures.ColorTable());
    pictures.DisplayInitialized();
    pictures.DisplayRestored(palette);
  }

  TPictureCollectionItem& Find(const char* name) { return pictures.FindPicture(name); }

  // Gives the first entry holding the color, or 256 when there is none, because std::find then
  // returns the end of the 256-entry table. Check for a result below 256 before relying on it as
  // an index.
  int TableIndexOf(RgbQuad color) const {
    const auto& table = pictures.ColorTable();
    return static_cast<int>(std::find(table.begin(), table.end(), color) - table.begin());
  }

  // Pixels that still hold kBlankIndex after a draw count as untouched, which is how the tests
  // tell drawn from undrawn.
  static IndexedSurface Blank(int width = 640, int height = 480) {
    IndexedSurface surface(width, height);
    surface.Fill(kBlankIndex);
    return surface;
  }

  // An index that no picture colour converts to: entry 221 holds black, which converts to 0.
  static constexpr std::uint8_t kBlankIndex = 221;

  TDXImageList pictures = TDXImageList::FromEmbeddedAssets();
  ColorTable palette{};
};

TEST_F(RealCatalogue, HoldsTheFifteenPicturesInTheirSizesAndPatterns) {
  struct Expected {
    const char* name;
    int width, height, patterns;
  };
  // Entries are compared by position, so their order is part of the expectation. Height divided by
  // patterns gives the band height: 160 / 10 = 16 for NumberL, 88 / 11 = 8 for NumberS, 87 / 3 =
  // 29 for DownButton.
  const Expected expected[] = {
      {"NumberL", 24, 160, 10},  {"NumberS", 16, 88, 11},   {"Base", 616, 440, 1},
      {"Arm", 93, 380, 1},       {"LP2", 372, 372, 1},      {"LP3", 372, 372, 1},
      {"CloseBox", 16, 16, 1},   {"LED Disk", 7, 30, 1},    {"LED Total", 4, 28, 1},
      {"LED Remain", 4, 29, 1},  {"LED NBar", 9, 5, 1},     {"LED Jumping", 6, 82, 1},
      {"DownButton", 11, 87, 3}, {"LPLabel0", 133, 133, 1}, {"LPLabel1", 133, 133, 1},
  };
  // Stops the test on a wrong count, so that the loop cannot index past the end of Items().
  ASSERT_EQ(pictures.Items().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TPictureCollectionItem& item = pictures.Items()[i];
    EXPECT_EQ(item.Name, expected[i].name);
    EXPECT_EQ(item.Picture.bitsPerPixel, 8) << item.Name;
    EXPECT_EQ(item.LoadedCopy().Width(), expected[i].width) << item.Name;
    EXPECT_EQ(item.LoadedCopy().Height(), expected[i].height) << item.Name;
    EXPECT_EQ(item.PatternCount(), expected[i].patterns) << item.Name;
  }
}

TEST_F(RealCatalogue, ColorTableHasTheFixedEntriesAndTheAddedColoursOnceEach) {
  const ColorTable& table = pictures.ColorTable();
  for (const auto& [index, color] : test::kStandardColors)
    EXPECT_EQ(table[index], color) << "entry " << index;
  EXPECT_EQ(table[8], kDigitBackground);
  EXPECT_EQ(table[9], kDigitUnlit);
  // These 27 entries all hold black and would count as duplicates of one another, so the count
  // below leaves them out.
  for (int i = 221; i <= 247; ++i) EXPECT_EQ(table[i], Rgb(0, 0, 0)) << "free entry " << i;

  // 213 colours arrive, in entries 8 to 220, none of them twice and none a fixed colour.
  std::set<std::tuple<int, int, int, int>> used;
  for (int i = 0; i < 256; ++i) {
    if (i >= 221 && i <= 247) continue;
    used.insert({table[i].red, table[i].green, table[i].blue, table[i].reserved});
  }
  // 256 entries less the 27 free ones leaves 229 = 16 + 213. The set drops repeats, so it reaches
  // that size only if no two of the remaining entries are equal.
  EXPECT_EQ(used.size(), 16u + 213u);
}

// Every picture colour lands on its own entry of the display palette, but for the two digit-strip
// colours whose entries the display's reserved colours replace.
TEST_F(RealCatalogue, EveryColourConvertsToItselfButTheDigitStripsTwo) {
  // The digit strips' unlit colour is expected to land on the entry of Base's slightly different
  // orange, since its own entry 9 is not kept in the display palette.
  const int unlitEntry = TableIndexOf(kBaseUnlit);
  ASSERT_LT(unlitEntry, 256) << "Base's unlit orange is in the table";
  for (const TPictureCollectionItem& item : pictures.Items()) {
    const IndexedBitmap& bitmap = item.Picture;
    const IndexedSurface& copy = item.LoadedCopy();
    int wrong = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) {
        const RgbQuad color =
            bitmap.colors[bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x]];
        const int index = copy.At(x, y);
        // The two digit-strip colours are checked by index, because the palette no longer holds
        // them exactly. Any other colour is checked by value, so whichever entry holds the same
        // colour will do.
        const bool right = color == kDigitBackground ? index == 253
                           : color == kDigitUnlit    ? index == unlitEntry
                                                     : palette[index] == color;
        // Reports at most three pixels per picture. Base alone has 616 x 440 = 271040 pixels, and
        // a wrong palette could otherwise flood the log.
        if (!right && ++wrong <= 3) {
          ADD_FAILURE() << item.Name << " (" << x << ", " << y << ") converted to " << index;
        }
      }
    }
  }
}

TEST_F(RealCatalogue, DigitStripBackgroundIsTheirKeyAndUnlitSegmentsMatchTheBase) {
  for (const char* name : {"NumberL", "NumberS"}) {
    const TPictureCollectionItem& strip = Find(name);
    EXPECT_EQ(strip.KeyIndex(), 253) << name;
    // Right of the figure, every pattern is background.
    EXPECT_EQ(strip.LoadedCopy().At(strip.LoadedCopy().Width() - 1, 0), 253) << name;
  }
  const int unlit = TableIndexOf(kBaseUnlit);
  ASSERT_LT(unlit, 256) << "Base's unlit orange is in the table";

  // Each digit over the base's own unlit digits: the strip's unlit pixels change nothing.
  IndexedSurface frame = Blank();
  // The same position as in Compose, so that the digit positions below fall on the unlit digits
  // painted in Base.
  Find("Base").DrawPattern(frame, 16, 20, 0);
  const IndexedSurface base = frame;
  TPictureCollectionItem& large = Find("NumberL");
  // The rows of a pair are 13 apart while a band is 16 high, so neighbouring digits would overlap
  // by three rows.
  for (const int y : {117, 130, 147, 160, 178, 191}) {
    for (int digit = 0; digit < 10; ++digit) {
      // Starts again from the bare base, so that lit pixels of an earlier digit cannot show up in
      // this comparison.
      frame = base;
      large.DrawPattern(frame, 30, y, digit);
      const PatternRect& band = large.Patterns()[digit];
      for (int dy = 0; dy < band.height; ++dy) {
        for (int dx = 0; dx < band.width; ++dx) {
          // Adding band.top alone is enough, because the strip is one band wide and each band
          // starts at column 0.
          const int pixel = large.LoadedCopy().At(dx, band.top + dy);
          // Background pixels are skipped as the key and unlit ones are written in the base's own
          // colour, so both must leave the frame equal to the base. Lit pixels are not compared.
          if (pixel == unlit || pixel == 253) {
            EXPECT_EQ(frame.At(30 + dx, y + dy), base.At(30 + dx, y + dy))
                << "digit " << digit << " at y " << y << ", (" << dx << ", " << dy << ")";
          }
        }
      }
    }
  }
}

TEST_F(RealCatalogue, KeyIndicesFollowTheKeyColours) {
  // A key index is reported for opaque pictures too: CloseBox has 0 here although it is not
  // Transparent. The index affects drawing only when Transparent is set.
  const std::map<std::string, int> keys = {
      {"NumberL", 253}, {"NumberS", 253},   {"Base", 0},       {"Arm", 254},      {"LP2", 254},
      {"LP3", 254},     {"CloseBox", 0},    {"LED Disk", 0},   {"LED Total", 0},  {"LED Remain", 0},
      {"LED NBar", 0},  {"LED Jumping", 0}, {"DownButton", 0}, {"LPLabel0", 254}, {"LPLabel1", 254},
  };
  for (const auto& [name, key] : keys) EXPECT_EQ(Find(name.c_str()).KeyIndex(), key) << name;
}

// What pattern k of a picture puts on a blank surface at (x, y), read from its loaded copy.
IndexedSurface ExpectedPattern(const TPictureCollectionItem& item, int k, int x, int y,
                               IndexedSurface dest) {
  // k is not checked, so callers must pass an existing pattern. dest is a copy, and the caller's
  // surface stays as it was.
  const PatternRect& rect = item.Patterns()[k];
  for (int dy = 0; dy < rect.height; ++dy) {
    for (int dx = 0; dx < rect.width; ++dx) {
      const int px = x + dx, py = y + dy;
      // Clips as the draw must: pixels beyond an edge are dropped and the rest keep their places.
      if (px < 0 || py < 0 || px >= dest.Width() || py >= dest.Height()) continue;
      const std::uint8_t pixel = item.LoadedCopy().At(rect.left + dx, rect.top + dy);
      if (!item.Transparent || pixel != item.KeyIndex()) dest.Set(px, py, pixel);
    }
  }
  return dest;
}

TEST_F(RealCatalogue, PatternsCoverTheirBandsAndIndicesPastTheEndDrawNothing) {
  EXPECT_EQ(Find("NumberL").Patterns()[9], (PatternRect{0, 144, 24, 16}));
  struct Case {
    const char* name;
    int pattern;
    bool draws;
  };
  // Tries the last pattern and the one after it for each strip, and -1 for an index below the
  // range. NumberS has 11 patterns, so 10 draws and 11 does not.
  const Case cases[] = {
      {"NumberL", 9, true},      {"NumberL", 10, false},  {"NumberS", 10, true},
      {"NumberS", 11, false},    {"DownButton", 2, true}, {"DownButton", 3, false},
      {"DownButton", -1, false}, {"Base", 1, false},
  };
  for (const Case& c : cases) {
    TPictureCollectionItem& item = Find(c.name);
    IndexedSurface frame = Blank();
    item.DrawPattern(frame, 100, 50, c.pattern);
    const IndexedSurface expected =
        c.draws ? ExpectedPattern(item, c.pattern, 100, 50, Blank()) : Blank();
    EXPECT_EQ(frame, expected) << c.name << " pattern " << c.pattern;
    if (c.draws) {
      // Without this, a draw that did nothing would pass for a pattern made up entirely of key
      // pixels.
      EXPECT_NE(frame, Blank()) << c.name << " pattern " << c.pattern;
    }
  }
  // The lone 1: lit pixels only along the top edge, nothing of the unlit segments.
  const TPictureCollectionItem& small = Find("NumberS");
  const PatternRect& lone = small.Patterns()[10];
  const int unlit = TableIndexOf(kBaseUnlit);
  for (int dy = 0; dy < lone.height; ++dy) {
    for (int dx = 0; dx < lone.width; ++dx) {
      EXPECT_NE(small.LoadedCopy().At(dx, lone.top + dy), unlit) << dx << ", " << dy;
    }
  }
}

TEST_F(RealCatalogue, CloseBoxDrawsItsVisibleColumnsAtTheEdges) {
  TPictureCollectionItem& box = Find("CloseBox");
  // The expected surface below copies every pixel without a key test, which is right only for an
  // opaque picture.
  ASSERT_FALSE(box.Transparent);
  struct Case {
    int x;
    int firstColumn, columns;
  };
  // The box is 16 wide. At x 630 its columns 0 to 9 fill 630 to 639. At x -4 its columns 0 to 3
  // are cut off, and columns 4 to 15 land on 0 to 11.
  for (const Case& c : {Case{630, 0, 10}, Case{-4, 4, 12}}) {
    IndexedSurface frame = Blank();
    box.DrawPattern(frame, c.x, 0, 0);
    IndexedSurface expected = Blank();
    for (int y = 0; y < 16; ++y) {
      for (int i = 0; i < c.columns; ++i) {
        expected.Set(std::max(c.x, 0) + i, y, box.LoadedCopy().At(c.firstColumn + i, y));
      }
    }
    EXPECT_EQ(frame, expected) << "at x " << c.x;
  }
}

TEST_F(RealCatalogue, OpaquePicturesAreCopiedWholeBlackIncluded) {
  for (const char* name : {"Base", "DownButton", "LED Total"}) {
    TPictureCollectionItem& item = Find(name);
    for (int k = 0; k < item.PatternCount(); ++k) {
      IndexedSurface frame = Blank();
      item.DrawPattern(frame, 0, 0, k);
      const PatternRect& rect = item.Patterns()[k];
      // Counts the pixels that differ from the loaded copy, so a failure gives one message per
      // pattern instead of one per pixel.
      int kept = 0;
      for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
          if (frame.At(x, y) != item.LoadedCopy().At(rect.left + x, rect.top + y)) ++kept;
        }
      }
      EXPECT_EQ(kept, 0) << name << " pattern " << k << ": pixels not copied";
    }
  }
  int black = 0;
  // Index 0 is also Base's key index. Finding it in the picture shows that the loop above would
  // catch a draw that wrongly skipped the key in an opaque picture.
  for (const std::uint8_t pixel : Find("Base").LoadedCopy().Pixels()) black += pixel == 0;
  EXPECT_GT(black, 0) << "Base holds black, and it is drawn";
}

TEST_F(RealCatalogue, PanelNameWithOtherLetterCaseFindsTheBarSegment) {
  // Compares addresses, so both spellings must reach the same item and not merely an equal one.
  EXPECT_EQ(&pictures.FindPicture("LED Nbar"), &Find("LED NBar"));
  EXPECT_EQ(&pictures.FindPicture("numberl"), &Find("NumberL"));
}

// The tick's drawing, near enough: base, panel, record, label and arm.
IndexedSurface Compose(TDXImageList& pictures, int labelAngle, int armAngle) {
  // Later draws cover earlier ones, so the order is part of the picture: Base lies beneath the
  // panel, and the record beneath the label and the arm.
  IndexedSurface frame(640, 480);
  pictures.FindPicture("CloseBox").DrawPattern(frame, 623, 0, 0);
  pictures.FindPicture("Base").DrawPattern(frame, 16, 20, 0);
  pictures.FindPicture("LED Total").DrawPattern(frame, 37, 81, 0);
  pictures.FindPicture("LED Remain").DrawPattern(frame, 43, 81, 0);
  pictures.FindPicture("LED Jumping").DrawPattern(frame, 42, 212, 0);
  // Seven segments, each 5 high, stacked upwards from y 261 to y 231 without gaps or overlap.
  for (int i = 0; i < 7; ++i)
    pictures.FindPicture("LED Nbar").DrawPattern(frame, 30, 261 - 5 * i, 0);
  pictures.FindPicture("NumberS").DrawPattern(frame, 30, 275, 0);
  pictures.FindPicture("NumberS").DrawPattern(frame, 30, 282, 7);
  pictures.FindPicture("LED Disk").DrawPattern(frame, 28, 81, 0);
  pictures.FindPicture("NumberL").DrawPattern(frame, 30, 117, 5);
  pictures.FindPicture("NumberL").DrawPattern(frame, 30, 130, 0);
  pictures.FindPicture("DownButton").DrawPattern(frame, 34, 323, 1);
  pictures.FindPicture("LP3").DrawPattern(frame, 88, 43, 0);
  pictures.FindPicture("LPLabel1").DrawRotated(frame, 274, 228, 133, 133, 0, 0.5, 0.5, labelAngle);
  pictures.FindPicture("Arm").DrawRotated(frame, 497, 105, 96, 380, 0, 0.32, 0.21, armAngle);
  return frame;
}

TEST_F(RealCatalogue, AfterLossAndRestoreEveryPictureDrawsExactlyAsBefore) {
  const IndexedSurface before = Compose(pictures, 77, 25);
  // Restores without finalizing first, as after a lost surface. The second round below goes
  // through the full cycle of finalize, initialize and restore.
  pictures.DisplayRestored(palette);
  EXPECT_EQ(Compose(pictures, 77, 25), before);
  pictures.DisplayFinalized();
  pictures.DisplayInitialized();
  pictures.DisplayRestored(palette);
  EXPECT_EQ(Compose(pictures, 77, 25), before);
}

TEST_F(RealCatalogue, ArmTurnsAboutItsPivotAndSwingsLeftOverTheRecord) {
  TPictureCollectionItem& arm = Find("Arm");
  const std::uint8_t pivot = arm.LoadedCopy().At(29, 79);
  // A key pixel would not be drawn, and the frame would then show the blank index at the pivot
  // instead of the arm.
  ASSERT_NE(pivot, arm.KeyIndex()) << "the pivot lies on the arm, not on its background";
  const RotatedPlacement rest{497, 105, 96, 380, 0.32, 0.21, 0};
  // A full turn is 256 steps, so 64 is a quarter turn clockwise.
  for (const int angle : {0, 17, 25, 35, 64}) {
    IndexedSurface frame = Blank();
    arm.DrawRotated(frame, 497, 105, 96, 380, 0, 0.32, 0.21, angle);
    EXPECT_EQ(frame.At(497, 105), pivot) << "angle " << angle;
    RotatedPlacement placement = rest;
    placement.angle = angle;
    EXPECT_TRUE(test::AgreesWithFormulas(frame, Blank(), arm.LoadedCopy(), arm.Patterns()[0],
                                         placement, arm.KeyIndex()))
        << "angle " << angle;
  }
  // Upright it stays inside x 466.28..562.28, y 25.2..405.2; turned a quarter, its head (the
  // lower end) points left.
  IndexedSurface upright = Blank();
  arm.DrawRotated(upright, 497, 105, 96, 380, 0, 0.32, 0.21, 0);
  IndexedSurface quarter = Blank();
  arm.DrawRotated(quarter, 497, 105, 96, 380, 0, 0.32, 0.21, 64);
  // The starting values fail both checks at the end, so an arm that draws nothing cannot pass.
  int lowest = -1, leftmost = 640;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (upright.At(x, y) != kBlankIndex) {
        // A pixel samples at its top-left corner, so the first column at or after 466.28 is 467
        // and the last up to 562.28 is 562. Rows 26 to 405 follow in the same way.
        EXPECT_TRUE(x >= 467 && x <= 562 && y >= 26 && y <= 405) << x << ", " << y;
        lowest = std::max(lowest, y);
      }
      if (quarter.At(x, y) != kBlankIndex) leftmost = std::min(leftmost, x);
    }
  }
  EXPECT_GT(lowest, 380) << "upright, the head hangs near the bottom";
  // About 380 x 0.79 = 300 pixels of the arm hang below the pivot, and a quarter turn lays them
  // out to its left. The limit of 250 leaves room for key pixels at the end.
  EXPECT_LT(leftmost, 497 - 250) << "a quarter turn on, the head points left";
}

TEST_F(RealCatalogue, TheTurningLabelsKeepToTheirCircleAtEveryAngle) {
  // Where the turntable draws them: a 133-pixel disc turned about its centre.
  for (const char* name : {"LPLabel0", "LPLabel1"}) {
    TPictureCollectionItem& label = Find(name);
    const PatternRect& rect = label.Patterns()[0];
    const std::optional<std::uint8_t> key = label.KeyIndex();
    const RotatedPlacement upright{274, 228, 133, 133, 0.5, 0.5, 0};
    // Worked out once and reused for every angle, so it has to hold for the whole turn and not
    // just for the upright placement.
    const double reach = TurnedReach(label.LoadedCopy(), rect, upright, key);
    for (int angle = 0; angle < 256; ++angle) {
      RotatedPlacement placement = upright;
      placement.angle = angle;
      IndexedSurface over0 = Blank(), over255 = Blank();
      // A drawn pixel of value 0 is invisible over the first fill and one of 255 over the second,
      // but no value can hide in both.
      over0.Fill(0);
      over255.Fill(255);
      DrawRotatedPattern(over0, label.LoadedCopy(), rect, placement, key);
      DrawRotatedPattern(over255, label.LoadedCopy(), rect, placement, key);
      const SurfaceRect bounds = RotatedBounds(over0, label.LoadedCopy(), rect, placement, reach);
      // The turned square would need up to 188 pixels; the disc no more than its own size and the
      // room for rounding.
      ASSERT_LE(bounds.right - bounds.left, 141) << name << " at angle " << angle;
      ASSERT_LE(bounds.bottom - bounds.top, 141) << name << " at angle " << angle;
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          // Unchanged on both surfaces means the draw did not touch this pixel, so the bounds need
          // not hold it.
          if (over0.At(x, y) == 0 && over255.At(x, y) == 255) continue;
          // Stops at the first pixel outside, since each label checks 640 x 480 pixels at 256
          // angles, over 78 million in all. The pixel is passed as a one-by-one rectangle whose
          // right and bottom edges are exclusive.
          ASSERT_TRUE(bounds.Overlaps({x, y, x + 1, y + 1}))
              << name << " at angle " << angle << ": (" << x << ", " << y << ") outside";
        }
      }
    }
  }
}

}  // namespace
}  // namespace tornello
