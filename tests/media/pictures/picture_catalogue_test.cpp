/*
 * Exercises the picture list from construction to redrawing after a lost display: lookup by name,
 * refusal of bad items, conversion of pixels to display indices, and the lifecycle. Drawing needs
 * DisplayInitialized followed by DisplayRestored with a palette; DisplayFinalized undoes both. The
 * lifecycle tests draw every picture onto one surface and compare whole surfaces, so any pixel
 * that changes between two states shows up.
 */
#include "media/picture_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_fixtures.h"

namespace tornello {
namespace {

using test::Item;
using test::TexturedBitmap;
using test::TexturedPalette;

// The program's fifteen names and settings, each with a small picture of its own.
TDXImageList FixtureCatalogue() {
  // The settings arrive without usable pictures for a test, so each gets a textured one. An item
  // with a pattern size becomes one pattern wide and two high; otherwise the size grows with the
  // position, so the first item would be 3 x 5 and the second 4 x 6.
  std::vector<TPictureCollectionItem> items = CatalogueSettings();
  int size = 3;
  for (TPictureCollectionItem& item : items) {
    const int width = item.PatternWidth > 0 ? item.PatternWidth : size;
    const int height = item.PatternHeight > 0 ? item.PatternHeight * 2 : size + 2;
    item.Picture = TexturedBitmap(width, height);
    ++size;
  }
  return TDXImageList(std::move(items));
}

TEST(FindPicture, IgnoresLetterCase) {
  TDXImageList list = FixtureCatalogue();
  const std::pair<const char*, const char*> cases[] = {
      {"LED Nbar", "LED NBar"}, {"led nbar", "LED NBar"},       {"LED NBAR", "LED NBar"},
      {"numberl", "NumberL"},   {"NUMBERL", "NumberL"},         {"lplabel1", "LPLabel1"},
      {"Base", "Base"},         {"led JUMPING", "LED Jumping"},
  };
  // The result must carry the catalogue's own spelling, not the one asked for.
  for (const auto& [asked, found] : cases) {
    EXPECT_EQ(list.FindPicture(asked).Name, found) << asked;
  }
}

TEST(FindPicture, NamesTheMissingPicture) {
  TDXImageList list = FixtureCatalogue();
  // Only letter case is forgiven: a doubled or trailing space makes a different name. The quotes
  // in the expected text make that trailing space count.
  for (const char* missing : {"LP4", "", "LED  NBar", "NumberL ", "Arms"}) {
    EXPECT_THAT([&] { list.FindPicture(missing); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::HasSubstr("\"" + std::string(missing) + "\"")));
  }
}

TEST(ImageList, RefusesNamesEqualButForLetterCaseAndPicturesShortOfPixels) {
  // The second of the two clashing names is the one the message must contain.
  EXPECT_THAT(
      [] {
        TDXImageList({Item("Knob", TexturedBitmap(2, 2)), Item("KNOB", TexturedBitmap(2, 2))});
      },
      testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("KNOB")));
  // Leaves 15 pixels for a 4 x 4 picture; the constructor must refuse it, before any loading.
  IndexedBitmap shortOfPixels = TexturedBitmap(4, 4);
  shortOfPixels.pixels.pop_back();
  EXPECT_THAT([&] { TDXImageList({Item("Lamp", shortOfPixels)}); },
              testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("Lamp")));
}

TEST(Loading, ConvertsEveryPixelAndFindsTheKeyForEveryPicture) {
  // Colours: 0 exact at display index 40, 1 near 41, 2 exact at 200 (also held at 210), and a
  // key colour that is not in the picture at all.
  ColorTable display{};
  // White filler lies far from all the test colours, so only the entries set below can match.
  for (int i = 0; i < 256; ++i) display[i] = Rgb(255, 255, 255);
  display[40] = Rgb(10, 10, 10);
  display[41] = Rgb(60, 60, 60);
  display[200] = Rgb(0, 0, 250);
  display[210] = Rgb(0, 0, 250);
  display[77] = Rgb(250, 0, 0);
  const IndexedBitmap bitmap =
      test::BitmapOf({{0, 1, 2}, {2, 1, 0}}, {Rgb(10, 10, 10), Rgb(58, 61, 60), Rgb(0, 0, 250)});

  for (const bool transparent : {true, false}) {
    // The key colour (240, 5, 5) is 100 + 25 + 25 = 150 from entry 77 in squared distance, closer
    // than to any other entry, so the key is matched by nearness just as pixels are.
    TDXImageList list({Item("Lamp", bitmap, 0, 0, transparent, Rgb(240, 5, 5))});
    list.DisplayInitialized();
    list.DisplayRestored(display);
    const TPictureCollectionItem& lamp = list.Items()[0];
    EXPECT_EQ(lamp.KeyIndex(), 77) << "worked out whether transparent or not";
    const IndexedSurface& copy = lamp.LoadedCopy();
    ASSERT_EQ(copy.Width(), 3);
    ASSERT_EQ(copy.Height(), 2);
    // Row by row from the top. Colour 1 is 4 + 1 = 5 from entry 41, and colour 2 takes 200 rather
    // than 210 because the lower of two equal entries wins.
    EXPECT_THAT(std::vector<int>(copy.Pixels().begin(), copy.Pixels().end()),
                testing::ElementsAre(40, 41, 200, 200, 41, 40));
  }
}

TEST(Loading, PicturesOfMoreThanEightBitsConvertPixelByPixel) {
  IndexedBitmap deep;
  deep.width = 3;
  deep.height = 1;
  deep.bitsPerPixel = 24;
  // A 24-bit picture has no colour table to translate, so each pixel is matched by itself; the
  // repeated colour must give the same index again.
  deep.truePixels = {Rgb(20, 235, 10), Rgb(200, 55, 100), Rgb(20, 235, 10)};
  TDXImageList list({Item("Photo", deep)});
  list.DisplayInitialized();
  list.DisplayRestored(TexturedPalette());
  const IndexedSurface& copy = list.Items()[0].LoadedCopy();
  // (i, 255 - i, i / 2): 20 and 200 are the nearest entries.
  EXPECT_EQ(copy.At(0, 0), 20);
  EXPECT_EQ(copy.At(1, 0), 200);
  EXPECT_EQ(copy.At(2, 0), 20);
}

// Draws every pattern of every picture, straight and turned, onto one surface.
IndexedSurface DrawEverything(TDXImageList& list) {
  IndexedSurface frame(120, 90);
  frame.Fill(1);
  int x = 0;
  for (TPictureCollectionItem& item : list.Items()) {
    for (int k = 0; k < item.PatternCount(); ++k) {
      // Items step 7 pixels to the right and wrap to a row 20 lower after 110. Pattern k sits k
      // rows lower, so a later pattern does not fully cover an earlier one of the same size.
      item.DrawPattern(frame, x % 110, (x / 110) * 20 + k, k);
      item.DrawRotated(frame, 60, 45, 30, 20, k, 0.4, 0.6, 13 * x + k);
    }
    x += 7;
  }
  return frame;
}

TEST(Lifecycle, DrawsOnlyWhileInitialisedAndLoaded) {
  TDXImageList list = FixtureCatalogue();
  IndexedSurface blank(120, 90);
  blank.Fill(1);

  // Restoring without initialising first must not be enough to draw.
  list.DisplayRestored(TexturedPalette());
  EXPECT_EQ(DrawEverything(list), blank) << "loaded but not initialised";

  list.DisplayInitialized();
  list.DisplayRestored(TexturedPalette());
  const IndexedSurface drawn = DrawEverything(list);
  EXPECT_NE(drawn, blank);

  list.DisplayFinalized();
  EXPECT_EQ(DrawEverything(list), blank) << "after shutdown";
  // Shutdown has to drop the converted pixels and the pattern rectangles too, not just clear the
  // initialised state.
  for (const TPictureCollectionItem& item : list.Items()) {
    EXPECT_FALSE(item.Initialized()) << item.Name;
    EXPECT_EQ(item.LoadedCopy().Pixels().size(), 0u) << item.Name << " copy released";
    EXPECT_EQ(item.PatternCount(), 0) << item.Name;
  }

  // Initialising again must not bring the old copies back; they return only with the next restore.
  list.DisplayInitialized();
  EXPECT_EQ(DrawEverything(list), blank) << "initialised again but not yet restored";
  list.DisplayRestored(TexturedPalette());
  EXPECT_EQ(DrawEverything(list), drawn) << "set up again";
}

TEST(Lifecycle, AfterLossAndRestoreEveryPictureDrawsExactlyAsBefore) {
  TDXImageList list = FixtureCatalogue();
  list.DisplayInitialized();
  list.DisplayRestored(TexturedPalette());
  const IndexedSurface before = DrawEverything(list);

  // A restore against another palette in between: nothing of it may linger.
  ColorTable other = TexturedPalette();
  // Moves the colour at entry i to 255 - i, so the same pixels convert to other indices.
  std::reverse(other.begin(), other.end());
  list.DisplayRestored(other);
  // Proves that the second palette took effect; otherwise the last comparison would show nothing.
  EXPECT_NE(DrawEverything(list), before);

  // Equality here requires converting from the stored picture each time; converting the previous
  // copy would carry over the other palette's matches.
  list.DisplayRestored(TexturedPalette());
  EXPECT_EQ(DrawEverything(list), before);
}

TEST(Lifecycle, PictureWithoutPixelsStaysEmptyAndDrawsNothing) {
  TDXImageList list({Item("Nothing", IndexedBitmap{}), Item("Dot", TexturedBitmap(1, 1))});
  list.DisplayInitialized();
  list.DisplayRestored(TexturedPalette());
  const TPictureCollectionItem& nothing = list.Items()[0];
  // Without a pattern size a picture normally counts as one whole pattern; one with no pixels must
  // have none.
  EXPECT_EQ(nothing.PatternCount(), 0);
  IndexedSurface blank(8, 8);
  blank.Fill(1);
  IndexedSurface dest = blank;
  list.FindPicture("Nothing").DrawPattern(dest, 0, 0, 0);
  list.FindPicture("Nothing").DrawRotated(dest, 4, 4, 5, 5, 0, 0.5, 0.5, 3);
  EXPECT_EQ(dest, blank);
}

}  // namespace
}  // namespace tornello
