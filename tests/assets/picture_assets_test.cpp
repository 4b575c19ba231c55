// The committed pictures, read as stored: their form, the colour table the player builds from
// them, how the display converts them, their transparent areas and how the panel's lit
// pictures sit on the base picture's unlit prints.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "platform/color_table.h"
#include "tests/assets/stored_assets.h"
#include "tests/media/pictures/standard_colors.h"

namespace tornello {
namespace {

using test::CatalogueNames;
using test::LoadPicture;
using test::StoredBmp;

// This lies close to fuchsia: the squared distance is 0 + 12 * 12 + 18 * 18 = 468. The display
// conversion test relies on that closeness.
constexpr RgbQuad kDigitBackground = Rgb(255, 12, 237);
constexpr RgbQuad kDigitUnlit = Rgb(232, 136, 19);
// Differs from the digits' unlit colour by only 5, 6 and 8, a squared distance of 125, so both can
// end up on one display entry.
constexpr RgbQuad kUnlitPrint = Rgb(237, 142, 27);
constexpr RgbQuad kLit = Rgb(95, 67, 14);
constexpr RgbQuad kJoint = Rgb(202, 119, 15);
constexpr RgbQuad kField = Rgb(255, 160, 42);
constexpr RgbQuad kBlack = Rgb(0, 0, 0);
constexpr RgbQuad kWhite = Rgb(255, 255, 255);
constexpr RgbQuad kAqua = Rgb(0, 255, 255);
constexpr RgbQuad kFuchsia = Rgb(255, 0, 255);

// Height covers the whole strip of patterns stacked downwards, so it must equal patternHeight
// times patterns.
struct ExpectedPicture {
  const char* name;
  int width;
  int height;
  int patternHeight;
  int patterns;
  bool transparent;
  RgbQuad key;
};

// For example, NumberS holds 11 patterns of 8 rows in 88 rows, and DownButton holds 3 of 29 in 87.
constexpr ExpectedPicture kExpectedPictures[] = {
    {"NumberL", 24, 160, 16, 10, true, kFuchsia}, {"NumberS", 16, 88, 8, 11, true, kFuchsia},
    {"Base", 616, 440, 440, 1, false, kBlack},    {"Arm", 93, 380, 380, 1, true, kAqua},
    {"LP2", 372, 372, 372, 1, true, kAqua},       {"LP3", 372, 372, 372, 1, true, kAqua},
    {"CloseBox", 16, 16, 16, 1, false, kBlack},   {"LED Disk", 7, 30, 30, 1, false, kBlack},
    {"LED Total", 4, 28, 28, 1, true, kBlack},    {"LED Remain", 4, 29, 29, 1, true, kBlack},
    {"LED NBar", 9, 5, 5, 1, true, kBlack},       {"LED Jumping", 6, 82, 82, 1, true, kBlack},
    {"DownButton", 11, 87, 29, 3, false, kBlack}, {"LPLabel0", 133, 133, 133, 1, true, kAqua},
    {"LPLabel1", 133, 133, 133, 1, true, kAqua},
};

// The channel differences are taken as int, so they may be negative, and the largest sum, 3 * 255
// * 255 = 195075, fits easily.
int SquaredDistance(RgbQuad a, RgbQuad b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

// The strict comparison keeps the lowest index on a tie, so a colour held by several entries
// resolves to the first of them.
int Nearest(const ColorTable& palette, RgbQuad c) {
  int best = 0;
  for (int i = 1; i < 256; ++i) {
    if (SquaredDistance(c, palette[i]) < SquaredDistance(c, palette[best])) best = i;
  }
  return best;
}

// The colour table as the player builds it: sixteen fixed entries, then each picture's colours
// that occur in a pixel, in rising index order, into the lowest free entry unless already held.
struct BuiltTable {
  ColorTable table{};
  // Tells a free entry from one that really holds black, since free entries are zero as well.
  std::array<bool, 256> used{};
  // Counts only colours brought by pictures, not the fixed entries.
  int added = 0;
};

// The order of the pictures decides which index each new colour gets, so the caller must pass them
// in catalogue order. When no entry is free, a further colour is dropped and not counted.
BuiltTable BuildTable(const std::vector<StoredBmp>& pictures) {
  BuiltTable b;
  for (const auto& [i, c] : test::kStandardColors) {
    b.table[i] = c;
    b.used[i] = true;
  }
  for (const StoredBmp& p : pictures) {
    // Marks the indices that pixels really use, so unused entries of a picture's own table take no
    // space in the shared one.
    std::array<bool, 256> occurs{};
    for (std::uint8_t px : p.pixels) occurs[px] = true;
    for (int i = 0; i < 256; ++i) {
      if (!occurs[i]) continue;
      bool held = false;
      // Only entries in use are compared; otherwise a colour equal to the zero filler would seem
      // to be held already.
      for (int e = 0; e < 256; ++e) held = held || (b.used[e] && b.table[e] == p.colors[i]);
      if (held) continue;
      for (int e = 0; e < 256; ++e) {
        if (!b.used[e]) {
          b.table[e] = p.colors[i];
          b.used[e] = true;
          ++b.added;
          break;
        }
      }
    }
  }
  return b;
}

// Everything loaded once: the pictures, the built table, the display palette and each picture
// converted to display indices.
class Assets : public testing::Test {
 protected:
  // Runs once for the suite, because the nearest-colour search over every pixel is slow. The tests
  // share the results and must only read them.
  static void SetUpTestSuite() {
    for (const std::string& name : CatalogueNames()) pictures_[name] = LoadPicture(name);
    // The map iterates in alphabetical order, so a separate list keeps the catalogue order that
    // the table's indices depend on.
    std::vector<StoredBmp> ordered;
    for (const std::string& name : CatalogueNames()) ordered.push_back(pictures_[name]);
    built_ = BuildTable(ordered);
    palette_ = MakeDisplayPalette(built_.table);
    for (const auto& [name, p] : pictures_) {
      std::vector<std::uint8_t> out;
      // Each pixel goes from its stored index to the picture's own colour, and from there to the
      // nearest entry of the display palette.
      for (std::uint8_t px : p.pixels)
        out.push_back(static_cast<std::uint8_t>(Nearest(palette_, p.colors[px])));
      converted_[name] = std::move(out);
    }
  }

  static const StoredBmp& Picture(const std::string& name) { return pictures_.at(name); }
  // Converted pixels are held row by row without padding, so the picture's width is the row step.
  // An unknown name makes at() throw.
  static int OnDisplay(const std::string& name, int x, int y) {
    return converted_.at(name)[static_cast<std::size_t>(y) * Picture(name).width + x];
  }
  static int KeyOf(const ExpectedPicture& expected) { return Nearest(palette_, expected.key); }

  static inline std::map<std::string, StoredBmp> pictures_;
  static inline std::map<std::string, std::vector<std::uint8_t>> converted_;
  static inline BuiltTable built_;
  static inline ColorTable palette_;
};

TEST_F(Assets, EveryPictureIsStoredAsAnEightBitBottomUpBitmapWithAllColourEntries) {
  for (const ExpectedPicture& expected : kExpectedPictures) {
    SCOPED_TRACE(expected.name);
    const std::vector<std::uint8_t> bytes = test::ReadBytes(test::PicturePath(expected.name));
    const StoredBmp& p = Picture(expected.name);
    // Bitmap rows are padded to a multiple of four bytes: the arm's 93 pixels take (93 + 3) / 4 *
    // 4 = 96 bytes.
    const std::size_t stride = (expected.width + 3) / 4 * 4;
    EXPECT_EQ(p.fileSizeField, bytes.size());
    // The pixels follow the 14-byte file header, the 40-byte info header and 256 colour entries of
    // 4 bytes, so they start at byte 1078.
    EXPECT_EQ(p.pixelOffset, 14u + 40u + 1024u);
    EXPECT_EQ(p.infoSize, 40u);
    EXPECT_EQ(p.width, expected.width);
    EXPECT_EQ(p.height, expected.height);
    EXPECT_EQ(p.planes, 1);
    EXPECT_EQ(p.bitsPerPixel, 8);
    EXPECT_EQ(p.compression, 0u);
    // Zero in this field means the full 256 entries for an 8-bit bitmap.
    EXPECT_EQ(p.colorsUsed, 0u);
    EXPECT_EQ(bytes.size(), 1078 + stride * expected.height);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p.colors[i].reserved, 0) << "entry " << i;
    // Row padding is zero, so the stored rows are exactly the pixels.
    for (int y = 0; y < expected.height; ++y) {
      for (std::size_t pad = expected.width; pad < stride; ++pad) {
        ASSERT_EQ(bytes[1078 + y * stride + pad], 0) << "row " << y;
      }
    }
    // The remainder is checked first, since the division below would round a partial pattern away.
    EXPECT_EQ(expected.height % expected.patternHeight, 0);
    EXPECT_EQ(expected.height / expected.patternHeight, expected.patterns);
  }
}

TEST_F(Assets, TheColourTableTakesTwoHundredThirteenColoursWithTheDigitStripsFirst) {
  // These fill entries 8 to 220, which are 213 places, and leave 221 to 247 free.
  EXPECT_EQ(built_.added, 213);
  EXPECT_EQ(built_.table[8], kDigitBackground);
  EXPECT_EQ(built_.table[9], kDigitUnlit);
  for (int i = 8; i <= 220; ++i) EXPECT_TRUE(built_.used[i]) << "entry " << i;
  for (int i = 221; i <= 247; ++i) {
    EXPECT_FALSE(built_.used[i]) << "entry " << i;
    EXPECT_EQ(built_.table[i], kBlack) << "entry " << i;
  }
  // Each colour is packed into one 24-bit number; insert reports false for a repeat, which would
  // mean that an entry was wasted.
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 256; ++i) {
    if (!built_.used[i]) continue;
    const RgbQuad c = built_.table[i];
    EXPECT_TRUE(seen.insert((c.red << 16) | (c.green << 8) | c.blue).second) << "entry " << i;
  }
}

TEST_F(Assets, TheDisplayConvertsEveryColourToItsOwnEntryExceptTheDigitStripsTwo) {
  // The entry is looked up because its index depends on the pictures before it. The search starts
  // at 10, past the two digit colours at 8 and 9.
  int unlitPrintEntry = -1;
  for (int i = 10; i < 246; ++i) {
    if (built_.used[i] && built_.table[i] == kUnlitPrint) unlitPrintEntry = i;
  }
  ASSERT_GE(unlitPrintEntry, 0) << "no picture brings the unlit print colour";
  for (const ExpectedPicture& expected : kExpectedPictures) {
    SCOPED_TRACE(expected.name);
    const StoredBmp& p = Picture(expected.name);
    // The set reduces the pixels to distinct indices, so each colour is searched once per picture.
    // Table entries that no pixel uses are left out, as they are when the table is built.
    std::set<int> occurring(p.pixels.begin(), p.pixels.end());
    for (int index : occurring) {
      const RgbQuad c = p.colors[index];
      // Nearest never returns a negative index, so a colour missing from the built table keeps -1
      // and fails the comparison.
      int want = -1;
      if (c == kDigitBackground) {
        // The digit background is expected on fuchsia's entry and not on its own entry 8, so the
        // strip's surroundings become the key colour on the display.
        want = 253;
      } else if (c == kDigitUnlit) {
        // The unlit segments likewise move to the base's unlit print colour, which lets a digit
        // drawn over the base match it exactly.
        want = unlitPrintEntry;
      } else {
        for (int e = 0; e < 256; ++e) {
          if (built_.used[e] && built_.table[e] == c) want = e;
        }
      }
      EXPECT_EQ(Nearest(palette_, c), want)
          << "colour (" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
    }
  }
  EXPECT_EQ(Nearest(palette_, kFuchsia), 253);
  EXPECT_EQ(Nearest(palette_, kAqua), 254);
  EXPECT_EQ(Nearest(palette_, kBlack), 0);
}

// Floods inwards from all four edges through key-coloured pixels, then counts the key pixels that
// were not reached. Steps go sideways, up and down only, so a pixel joined just by a corner counts
// as a hole.
TEST_F(Assets, KeyColourOnlySurroundsTheShapesNeverInsideThem) {
  // Key pixels that cannot be reached from the border through key pixels would be holes.
  for (const ExpectedPicture& expected : kExpectedPictures) {
    // Only the aqua-keyed shapes have an outline to check this way: the arm, the records and the
    // labels.
    if (!(expected.key == kAqua)) continue;
    SCOPED_TRACE(expected.name);
    const int w = expected.width, h = expected.height, key = KeyOf(expected);
    std::vector<bool> reached(static_cast<std::size_t>(w) * h, false);
    std::queue<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= w || y >= h) return;
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      if (reached[i] || OnDisplay(expected.name, x, y) != key) return;
      // Marking a pixel when it is queued, not when it is taken out, keeps it from being queued
      // twice.
      reached[i] = true;
      todo.push({x, y});
    };
    for (int x = 0; x < w; ++x) {
      visit(x, 0);
      visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
      visit(0, y);
      visit(w - 1, y);
    }
    while (!todo.empty()) {
      auto [x, y] = todo.front();
      todo.pop();
      visit(x + 1, y);
      visit(x - 1, y);
      visit(x, y + 1);
      visit(x, y - 1);
    }
    int holes = 0, keyed = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (OnDisplay(expected.name, x, y) != key) continue;
        ++keyed;
        if (!reached[static_cast<std::size_t>(y) * w + x]) ++holes;
      }
    }
    EXPECT_EQ(holes, 0);
    // Without this, a picture with no key pixels would pass, having no holes either.
    EXPECT_GT(keyed, 0);
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) {
      EXPECT_EQ(OnDisplay(expected.name, x, y), key) << "corner " << x << "," << y;
    }
  }
}

TEST_F(Assets, RecordsAndLabelsAreRoundAndKeyedOutsideTheirCircle) {
  struct Round {
    const char* name;
    // The same value serves both axes, in pixel-edge coordinates: 372 / 2 = 186 for records and
    // 133 / 2 = 66.5 for labels.
    double centre;
    double inside;   // every pixel nearer than this shows
    double outside;  // every pixel farther than this is key
  };
  // Between the two radii either result passes, for example from 183 to 185 on a record, which
  // leaves room for the stepped edge of the circle.
  const Round rounds[] = {{"LP2", 186, 183, 185},
                          {"LP3", 186, 183, 185},
                          {"LPLabel0", 66.5, 65, 67.5},
                          {"LPLabel1", 66.5, 65, 67.5}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.name);
    const StoredBmp& p = Picture(r.name);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // Adding 0.5 measures from the pixel's middle, so the distance is symmetric about the
        // centre.
        const double d = std::hypot(x + 0.5 - r.centre, y + 0.5 - r.centre);
        const bool key = OnDisplay(r.name, x, y) == 254;
        if ((d < r.inside && key) || (d > r.outside && !key)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // The records' centre, where the label goes, is black; the labels' spindle hole is white.
  for (const char* name : {"LP2", "LP3"}) {
    for (int y = 0; y < 372; ++y) {
      for (int x = 0; x < 372; ++x) {
        if (std::hypot(x + 0.5 - 186, y + 0.5 - 186) <= 64) {
          ASSERT_EQ(Picture(name).ColorAt(x, y), kBlack) << name << " " << x << "," << y;
        }
      }
    }
  }
  for (const char* name : {"LPLabel0", "LPLabel1"}) {
    // The middle of pixel (66, 66) is (66.5, 66.5), exactly the label's centre.
    EXPECT_EQ(Picture(name).ColorAt(66, 66), kWhite) << name;
  }
}

TEST_F(Assets, TheTwoRecordsDifferOverAboutEightyTwoThousandPixels) {
  const StoredBmp& a = Picture("LP2");
  const StoredBmp& b = Picture("LP3");
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  // Equal colour tables make the index comparison below a comparison of colours as well.
  EXPECT_EQ(a.colors, b.colors);
  int differing = 0;
  // Each comparison adds 0 or 1. A record has 372 * 372 = 138384 pixels, so the accepted range is
  // a little over half of them.
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  EXPECT_GT(differing, 76000);
  EXPECT_LT(differing, 88000);
}

TEST_F(Assets, TheArmTurnsAboutItsPivotHousingWithTheFingerLiftToTheRight) {
  // Entry 254 is aqua, the arm's key, so any other value is a visible pixel.
  auto shows = [](int x, int y) { return OnDisplay("Arm", x, y) != 254; };
  // The housing is widest on row 80, from x 7 to 57, and holds the turning point (29.76, 79.8).
  EXPECT_TRUE(shows(7, 80));
  EXPECT_TRUE(shows(57, 80));
  EXPECT_FALSE(shows(6, 80));
  EXPECT_FALSE(shows(58, 80));
  // The columns beside the housing must stay empty on all these rows, not just on the widest one.
  for (int y = 60; y <= 100; ++y) {
    for (int x = 0; x < 93; ++x) {
      if (x < 7 || x > 57) {
        EXPECT_FALSE(shows(x, y)) << x << "," << y;
      }
    }
  }
  // This pixel contains the turning point, whose coordinates are cut down to whole numbers.
  EXPECT_TRUE(shows(29, 79));
  // The counterweight above, an unbroken tube below, and the headshell at the foot.
  EXPECT_TRUE(shows(30, 10));
  for (int y = 100; y < 340; ++y) EXPECT_TRUE(shows(30, y)) << "tube at row " << y;
  EXPECT_TRUE(shows(30, 370));
  // The strip searched has 33 * 50 = 1650 pixels, so only a small part of it has to be visible.
  // The count on the left must be zero, which also catches a mirrored arm.
  int liftRightOfTube = 0;
  for (int y = 330; y < 380; ++y) {
    for (int x = 60; x < 93; ++x) liftRightOfTube += shows(x, y);
  }
  EXPECT_GT(liftRightOfTube, 50);
  int liftLeftOfTube = 0;
  for (int y = 330; y < 380; ++y) {
    for (int x = 0; x < 10; ++x) liftLeftOfTube += shows(x, y);
  }
  EXPECT_EQ(liftLeftOfTube, 0);
}

TEST_F(Assets, LampsKeyedOnBlackContainNoBlack) {
  for (const char* name : {"LED Disk", "LED Total", "LED Remain", "LED NBar", "LED Jumping"}) {
    const StoredBmp& p = Picture(name);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
      // Black converts to entry 0, the colour these lamps are keyed on, so such a pixel would
      // vanish when drawn.
      ASSERT_NE(converted_.at(name)[i], 0) << name << " pixel " << i;
    }
  }
}

// The seven segments of an upright digit, and where each lies in the turned figure of each size:
// top, middle and bottom bars become the left, middle and right columns; the right-hand
// segments the top edge, the left-hand ones the bottom edge.
struct Rect {
  // Both corners are inclusive: {0, 2, 1, 8} covers 2 columns and 7 rows.
  int x0, y0, x1, y1;
};
struct FigureGeometry {
  int width, height;
  Rect segments[7];  // top, upper right, lower right, bottom, lower left, upper left, middle
  // Top-left corners of the squares where segments meet; their side is the stroke width.
  std::vector<std::pair<int, int>> joints;
};

// An upright digit 11 wide and 18 high, turned to 18 by 11, with strokes 2 pixels thick.
const FigureGeometry kLarge{18,
                            11,
                            {{0, 2, 1, 8},
                             {2, 0, 7, 1},
                             {10, 0, 15, 1},
                             {16, 2, 17, 8},
                             {10, 9, 15, 10},
                             {2, 9, 7, 10},
                             {8, 2, 9, 8}},
                            {{0, 0}, {8, 0}, {16, 0}, {0, 9}, {8, 9}, {16, 9}}};
// The same layout with strokes 1 pixel thick, turned to 9 by 6.
const FigureGeometry kSmall{9,
                            6,
                            {{0, 1, 0, 4},
                             {1, 0, 3, 0},
                             {5, 0, 7, 0},
                             {8, 1, 8, 4},
                             {5, 5, 7, 5},
                             {1, 5, 3, 5},
                             {4, 1, 4, 4}},
                            {{0, 0}, {4, 0}, {8, 0}, {0, 5}, {4, 5}, {8, 5}}};

// Lit segments per digit, in the order of FigureGeometry::segments.
constexpr const char* kDigitSegments[10] = {"111111.", ".11....", "11.11.1", "1111..1", ".11..11",
                                            "1.11.11", "1.11111", "111....", "1111111", "1111.11"};

// Checks one pattern completely: segments by the lit string, joints in their fixed colour, and
// every remaining pixel as background. The top argument is the pattern's first row in the strip.
void ExpectFigure(const StoredBmp& p, int top, const FigureGeometry& g, const char* lit,
                  int patternWidth, int patternHeight) {
  // Remembers which pixels belong to the figure, so the last loop can demand background everywhere
  // else.
  std::vector<bool> inFigure(static_cast<std::size_t>(patternWidth) * patternHeight, false);
  auto mark = [&](int x, int y, RgbQuad want) {
    EXPECT_EQ(p.ColorAt(x, top + y), want) << "at " << x << "," << top + y;
    inFigure[static_cast<std::size_t>(y) * patternWidth + x] = true;
  };
  // The width alone tells the two sizes apart, so a third geometry would need its own stroke width
  // here.
  const int t = g.width == 18 ? 2 : 1;
  for (int s = 0; s < 7; ++s) {
    const Rect r = g.segments[s];
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) mark(x, y, lit[s] == '1' ? kLit : kDigitUnlit);
    }
  }
  // Joints are checked in the same colour for every digit, whether or not the segments beside them
  // are lit.
  for (auto [jx, jy] : g.joints) {
    for (int y = jy; y < jy + t; ++y) {
      for (int x = jx; x < jx + t; ++x) mark(x, y, kJoint);
    }
  }
  for (int y = 0; y < patternHeight; ++y) {
    for (int x = 0; x < patternWidth; ++x) {
      if (!inFigure[static_cast<std::size_t>(y) * patternWidth + x]) {
        EXPECT_EQ(p.ColorAt(x, top + y), kDigitBackground) << "at " << x << "," << top + y;
      }
    }
  }
}

TEST_F(Assets, DigitStripsShowTheDigitsTurnedAQuarterTurnInTheirTopLeftCorner) {
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE("digit " + std::to_string(d));
    // Patterns are stacked downwards, so digit 3 starts at row 48 in the large strip and row 24 in
    // the small one.
    ExpectFigure(Picture("NumberL"), d * 16, kLarge, kDigitSegments[d], 24, 16);
    ExpectFigure(Picture("NumberS"), d * 8, kSmall, kDigitSegments[d], 16, 8);
  }
  // Pattern 10 of the small strip: the leading one, its top edge alone.
  const StoredBmp& s = Picture("NumberS");
  for (int y = 80; y < 88; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Pattern 10 starts at row 10 * 8 = 80. Its figure is 9 pixels wide, with joints at 0, 4 and
      // 8, and it has no unlit segments at all.
      const bool edge = y == 80 && x <= 8;
      if (!edge) {
        EXPECT_EQ(s.ColorAt(x, y), kDigitBackground) << x << "," << y;
      } else {
        EXPECT_EQ(s.ColorAt(x, y), (x == 0 || x == 4 || x == 8) ? kJoint : kLit) << x << "," << y;
      }
    }
  }
}

// Where the panel draws its lit pictures, in screen points; the base is drawn at (16, 20).
struct LitPlacement {
  const char* name;
  int pattern;
  int patternHeight;
  int x;
  int y;
};

// Lists each position together with each picture that can appear there, so every digit is tried in
// all eight digit places.
std::vector<LitPlacement> LitPlacements() {
  std::vector<LitPlacement> all = {{"LED Total", 0, 28, 37, 81},
                                   {"LED Remain", 0, 29, 43, 81},
                                   {"LED Jumping", 0, 82, 42, 212},
                                   {"LED Disk", 0, 30, 28, 81},
                                   {"NumberS", 10, 8, 30, 289}};
  // Ten bars, 5 rows apart and climbing: the first is at y 261 and the last at 261 - 45 = 216.
  for (int i = 0; i < 10; ++i) all.push_back({"LED NBar", 0, 5, 30, 261 - 5 * i});
  for (int digit = 0; digit < 10; ++digit) {
    for (int y : {275, 282}) all.push_back({"NumberS", digit, 8, 30, y});
    for (int y : {117, 130, 147, 160, 178, 191}) all.push_back({"NumberL", digit, 16, 30, y});
  }
  return all;
}

TEST_F(Assets, LitPanelPicturesLandOnTheirUnlitPrintsInTheBase) {
  // Drawn over the base, a lit picture changes only its lit pixels, each of which covers the
  // unlit print; everything else it draws is what the base already shows there.
  const int lit = Nearest(palette_, kLit);
  const int unlit = Nearest(palette_, kUnlitPrint);
  // Nearest would give some entry even if this colour were absent, so the palette must be shown to
  // hold it exactly.
  ASSERT_EQ(palette_[unlit], kUnlitPrint);
  for (const LitPlacement& at : LitPlacements()) {
    SCOPED_TRACE(std::string(at.name) + " pattern " + std::to_string(at.pattern) + " at y " +
                 std::to_string(at.y));
    const StoredBmp& p = Picture(at.name);
    // Searching backwards from position 0 can match only at the start, so this is true for the two
    // digit strips alone.
    const bool keyed = std::string(at.name).rfind("Number", 0) == 0;
    int litPixels = 0;
    for (int v = 0; v < at.patternHeight; ++v) {
      for (int u = 0; u < p.width; ++u) {
        const int px = OnDisplay(at.name, u, at.pattern * at.patternHeight + v);
        // Fuchsia pixels of the digit strips are not drawn. The lamps need no such test, because
        // another test shows that they contain no black.
        if (keyed && px == 253) continue;
        // Screen points become base points by subtracting where the base is drawn: the disk lamp
        // at (28, 81) starts at base pixel (12, 61).
        const int under = OnDisplay("Base", at.x - 16 + u, at.y - 20 + v);
        if (px == lit) {
          ++litPixels;
          EXPECT_EQ(under, unlit) << "lit pixel " << u << "," << v;
        } else {
          // Unlit segments pass here because their colour converts to the same entry as the base's
          // unlit print. Joints have to match directly.
          EXPECT_EQ(under, px) << "pixel " << u << "," << v;
        }
      }
    }
    // A picture that landed entirely on matching unlit pixels would otherwise pass without showing
    // any light.
    EXPECT_GT(litPixels, 0);
  }
}

TEST_F(Assets, TheBaseShowsThePanelFrameWhereThePlayerExpectsIt) {
  const StoredBmp& base = Picture("Base");
  for (int y = 0; y < 440; ++y) {
    ASSERT_EQ(base.ColorAt(40, y), kBlack) << "gap at row " << y;
    ASSERT_EQ(base.ColorAt(41, y), kBlack) << "gap at row " << y;
  }
  for (auto [x, y] : {std::pair{5, 51}, std::pair{34, 51}, std::pair{5, 284}, std::pair{34, 284}}) {
    EXPECT_EQ(base.ColorAt(x, y), kField) << "field corner " << x << "," << y;
  }
  // The four panel buttons: black frames exactly round the rectangles the pressed look covers.
  const StoredBmp& pressed = Picture("DownButton");
  // Each pair is the top-left corner of an 11 by 29 button, the size of one DownButton pattern.
  for (auto [bx, by] :
       {std::pair{18, 10}, std::pair{18, 303}, std::pair{18, 331}, std::pair{18, 372}}) {
    for (int u = 0; u < 11; ++u) {
      for (int v = 0; v < 29; ++v) {
        const bool frame = u == 0 || v == 0 || u == 10 || v == 28;
        // The comparison works both ways: frame pixels must be black and inner pixels must not be.
        EXPECT_EQ(base.ColorAt(bx + u, by + v) == kBlack, frame) << bx + u << "," << by + v;
      }
    }
  }
  for (int v = 0; v < 87; ++v) {
    for (int u = 0; u < 11; ++u) {
      // Each of the three stacked patterns has its own frame, so rows 0, 28, 29, 57, 58 and 86 are
      // black all the way across.
      const bool frame = u == 0 || u == 10 || v % 29 == 0 || v % 29 == 28;
      EXPECT_EQ(pressed.ColorAt(u, v) == kBlack, frame) << u << "," << v;
    }
  }
}

TEST_F(Assets, TheCloseBoxIsACreamCrossOnBlackWithItsEdges) {
  const StoredBmp& box = Picture("CloseBox");
  for (int x = 0; x < 16; ++x) EXPECT_EQ(box.ColorAt(x, 0), kBlack) << "top row " << x;
  // The lighter edge colour is on the top and left; the one on the right and bottom is 64 lower in
  // each channel.
  EXPECT_EQ(box.ColorAt(0, 1), Rgb(243, 239, 209));
  EXPECT_EQ(box.ColorAt(7, 1), Rgb(243, 239, 209));
  EXPECT_EQ(box.ColorAt(0, 8), Rgb(243, 239, 209));
  EXPECT_EQ(box.ColorAt(15, 8), Rgb(179, 175, 145));
  EXPECT_EQ(box.ColorAt(8, 15), Rgb(179, 175, 145));
  // This spot lies between the edge and the cross, whose arms are sampled below at (4, 4), (11, 4)
  // and (7, 7).
  EXPECT_EQ(box.ColorAt(2, 3), kBlack);
  EXPECT_EQ(box.ColorAt(4, 4), Rgb(243, 239, 209));
  EXPECT_EQ(box.ColorAt(11, 4), Rgb(243, 239, 209));
  EXPECT_EQ(box.ColorAt(7, 7), Rgb(243, 239, 209));
}

}  // namespace
}  // namespace tornello
