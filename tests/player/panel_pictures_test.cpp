// The panel drawn with the program's own pictures: the lit lamps and digits land where the base
// picture prints them unlit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/picture_catalogue.h"
#include "platform/color_table.h"
#include "tests/fakes/turntable_rig.h"

namespace tornello {
namespace {

// The back surface alone, for drawing with the real catalogue.
class SurfaceDisplay final : public FrameDisplay {
 public:
  // The drawing tests read the surface directly, so being always ready and ignoring text and
  // Present is enough.
  bool CanDraw() override { return true; }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int, int, std::string_view) override {}
  void Present() override {}

 private:
  IndexedSurface surface_{640, 480};
};

// One pattern of a named picture, with the screen position of its top left corner.
struct Element {
  const char* picture;
  int pattern;
  int x, y;
};

struct PanelPicturesCase {
  const char* name;
  // These and the next four values are handed to DrawPanel as they are, without a drive or player
  // state in between.
  bool discPresent, totalMode, remainMode, jumping;
  int track, minutes, seconds, noiseVolume;
  // What should show over the base, in drawing order.
  std::vector<Element> lit;
};

// The program's catalogue, loaded as the display's set-up loads it.
class PanelCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite for the parameterised tests derives from this one and shares its static members,
    // so a catalogue that is already loaded is kept.
    if (catalogue_) return;
    catalogue_ = new TDXImageList(TDXImageList::FromEmbeddedAssets());
    // The order counts: the palette is made from the colour table built here, and the pictures are
    // then restored with that palette.
    catalogue_->BuildColorTable();
    palette_ = MakeDisplayPalette(catalogue_->ColorTable());
    catalogue_->DisplayInitialized();
    catalogue_->DisplayRestored(palette_);
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    // Set to null so that the next suite to use the fixture loads the catalogue again instead of
    // using a deleted one.
    catalogue_ = nullptr;
  }

  // The base picture at its place, everything unlit.
  static IndexedSurface Unlit() {
    IndexedSurface surface(640, 480);
    // The base goes to (16,20), the same place a tick draws it, so the panel's screen positions
    // fit.
    catalogue_->FindPicture("Base").DrawPattern(surface, 16, 20, 0);
    return surface;
  }

  // A pattern's loaded pixels copied one to one, leaving out the key of a transparent picture.
  static void Overlay(IndexedSurface& surface, const Element& element) {
    const TPictureCollectionItem& item = catalogue_->FindPicture(element.picture);
    // An unknown pattern number throws here, so a mistake in a table cannot pass as an element
    // that shows nothing.
    const PatternRect& rect = item.Patterns().at(element.pattern);
    for (int row = 0; row < rect.height; ++row) {
      for (int column = 0; column < rect.width; ++column) {
        const std::uint8_t index = item.LoadedCopy().At(rect.left + column, rect.top + row);
        // Skipped pixels leave the base visible. A picture that is not transparent is copied
        // whole, even where a pixel has the key's index.
        if (item.Transparent && index == item.KeyIndex()) continue;
        surface.Set(element.x + column, element.y + row, index);
      }
    }
  }

  static std::uint8_t PaletteIndexOf(RgbQuad color) {
    for (int index = 0; index < 256; ++index) {
      // Colours are compared by value and the first match wins.
      if (palette_[index] == color) return static_cast<std::uint8_t>(index);
    }
    // Records the failure without ending the test; the 0 returned only lets the caller go on.
    ADD_FAILURE() << "colour not in the display palette";
    return 0;
  }

  static TDXImageList* catalogue_;
  static ColorTable palette_;
};

TDXImageList* PanelCatalogue::catalogue_ = nullptr;
ColorTable PanelCatalogue::palette_{};

class PanelPictures : public PanelCatalogue,
                      public ::testing::WithParamInterface<PanelPicturesCase> {};

// Compares the whole screen, so a lamp or digit drawn where none is expected fails as surely as a
// missing one. The expected screen is put together without DrawPanel, from the pictures' own
// pixels.
TEST_P(PanelPictures, ShowsTheLitElementsOverTheBase) {
  const PanelPicturesCase& c = GetParam();
  SurfaceDisplay display;
  test::CallLog log;
  test::RecordingSoundList sounds(log);
  test::RecordingCd cd(log);
  test::ScriptedRandom random = test::StartUpRandom();
  Turntable turntable(display, *catalogue_, sounds, cd, random, [] {});

  // DrawPanel adds lit elements but no base, so the base has to be there first.
  display.Surface() = Unlit();
  turntable.DrawPanel(c.discPresent, c.totalMode, c.remainMode, c.jumping, c.track, c.minutes,
                      c.seconds, c.noiseVolume);

  IndexedSurface expected = Unlit();
  for (const Element& element : c.lit) Overlay(expected, element);
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The count goes up for each differing pixel, but only the first ten are reported, which
      // keeps a shifted picture from flooding the output.
      if (display.Surface().At(x, y) != expected.At(x, y) && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << int{display.Surface().At(x, y)}
                      << ", expected " << int{expected.At(x, y)};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The sound and drive fakes share this log, so an empty one shows that drawing the panel, and
  // creating the turntable, called neither.
  EXPECT_TRUE(log.Entries().empty());
}

// Listed in drawing order. Level 100 lights ten bars, one for each 10, from row 261 upwards in
// steps of 5. Digits start with the units at the smallest row: track, minutes and seconds are all
// 88, since an eight lights every segment.
const std::vector<Element> kAllLit = {
    {"LED Total", 0, 37, 81}, {"LED Remain", 0, 43, 81}, {"LED Jumping", 0, 42, 212},
    {"LED NBar", 0, 30, 261}, {"LED NBar", 0, 30, 256},  {"LED NBar", 0, 30, 251},
    {"LED NBar", 0, 30, 246}, {"LED NBar", 0, 30, 241},  {"LED NBar", 0, 30, 236},
    {"LED NBar", 0, 30, 231}, {"LED NBar", 0, 30, 226},  {"LED NBar", 0, 30, 221},
    {"LED NBar", 0, 30, 216}, {"NumberS", 0, 30, 275},   {"NumberS", 0, 30, 282},
    {"NumberS", 10, 30, 289}, {"LED Disk", 0, 28, 81},   {"NumberL", 8, 30, 117},
    {"NumberL", 8, 30, 130},  {"NumberL", 8, 30, 147},   {"NumberL", 8, 30, 160},
    {"NumberL", 8, 30, 178},  {"NumberL", 8, 30, 191},
};

// With no disc the track and time digits stay dark although values are given, and level 0 still
// shows its one digit. In the out-of-range case minutes 123 split into tens 12, which is left out,
// and units 3, which shows; seconds -2 lose their units but show tens 0, as -2 / 10 is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPictures,
    ::testing::Values(
        PanelPicturesCase{"EverythingLit", true, true, true, true, 88, 88, 88, 100, kAllLit},
        PanelPicturesCase{
            "EverythingOff", false, false, false, false, 12, 34, 56, 0, {{"NumberS", 0, 30, 275}}},
        // Seconds -2 and minutes 123 ask for digits the strip does not have: nothing shows.
        PanelPicturesCase{"DigitsOutOfRangeShowNothing",
                          true,
                          false,
                          false,
                          false,
                          12,
                          123,
                          -2,
                          70,
                          {{"LED NBar", 0, 30, 261},
                           {"LED NBar", 0, 30, 256},
                           {"LED NBar", 0, 30, 251},
                           {"LED NBar", 0, 30, 246},
                           {"LED NBar", 0, 30, 241},
                           {"LED NBar", 0, 30, 236},
                           {"LED NBar", 0, 30, 231},
                           {"NumberS", 0, 30, 275},
                           {"NumberS", 7, 30, 282},
                           {"LED Disk", 0, 28, 81},
                           {"NumberL", 0, 30, 130},
                           {"NumberL", 3, 30, 147},
                           {"NumberL", 2, 30, 178},
                           {"NumberL", 1, 30, 191}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the base prints each lamp, digit and the noise bar unlit (screen pixels, inclusive).
struct UnlitFeature {
  const char* name;
  // Both ends belong to the feature, so the loops over it use <= on each axis.
  int left, right, top, bottom;
};

// Works from the base picture's side: wherever the base prints an unlit element, the lit one must
// cover it. A lit picture off by a pixel would leave some of the unlit colour showing.
TEST_F(PanelCatalogue, LitPanelElementsCoverTheirUnlitPrintsExactly) {
  const UnlitFeature features[] = {
      {"disc lamp", 28, 34, 81, 110},     {"total lamp", 37, 40, 81, 108},
      {"remain lamp", 43, 46, 81, 109},   {"seconds units", 30, 47, 117, 127},
      {"seconds tens", 30, 47, 130, 140}, {"minutes units", 30, 47, 147, 157},
      {"minutes tens", 30, 47, 160, 170}, {"track units", 30, 47, 178, 188},
      {"track tens", 30, 47, 191, 201},   {"jumping lamp", 42, 47, 212, 293},
      {"noise bar", 30, 38, 216, 264},
  };
  SurfaceDisplay display;
  test::CallLog log;
  test::RecordingSoundList sounds(log);
  test::RecordingCd cd(log);
  test::ScriptedRandom random = test::StartUpRandom();
  Turntable turntable(display, *catalogue_, sounds, cd, random, [] {});
  const IndexedSurface unlit = Unlit();
  display.Surface() = unlit;
  // Everything is switched on, with eights in all six digits and level 100, so that no segment,
  // lamp or bar keeps its unlit colour.
  turntable.DrawPanel(true, true, true, true, 88, 88, 88, 100);

  // The colour of unlit segments and lamps, which lit eights and lamps leave nowhere.
  const std::uint8_t unlitColor = PaletteIndexOf(Rgb(237, 142, 27));
  for (const UnlitFeature& feature : features) {
    int unlitBefore = 0;
    int unlitAfter = 0;
    for (int y = feature.top; y <= feature.bottom; ++y) {
      for (int x = feature.left; x <= feature.right; ++x) {
        // Each comparison adds 1 for a match, which counts the pixels of the unlit colour before
        // and after.
        unlitBefore += unlit.At(x, y) == unlitColor;
        unlitAfter += display.Surface().At(x, y) == unlitColor;
      }
    }
    // Without this check a rectangle in the wrong place would pass, having no unlit pixels before
    // or after.
    EXPECT_GT(unlitBefore, 0) << feature.name << " is not printed unlit in the base";
    EXPECT_EQ(unlitAfter, 0) << feature.name;
  }
}

}  // namespace
}  // namespace tornello
