/*
 * Replays on a finished plan what the player does with the pictures, then tests the outcome.
 * ViewOnDisplay feeds the planned pictures to the colour-table builder in plan order, derives the
 * display palette and converts the pixels through a table of nearest entries. CheckOnDisplay works
 * on that view and throws at the first mismatch.
 */
#include "tools/artwork/display_conversion.h"

#include <stdexcept>
#include <string>

#include "media/picture_catalogue_colors.h"
#include "platform/picture_file.h"
#include "tools/artwork/panel_colors.h"

namespace tornello::artwork {
namespace {

ColorTable ToTable(const PlannedTable& planned) {
  ColorTable table{};
  for (int i = 0; i < 256; ++i) table[i] = ToQuad(planned[i]);
  return table;
}

PlannedTable ToPlanned(const ColorTable& table) {
  PlannedTable planned{};
  for (int i = 0; i < 256; ++i) planned[i] = ToColor(table[i]);
  return planned;
}

}  // namespace

int NearestEntry(const PlannedTable& palette, Color c) {
  return NearestColorMatcher(ToTable(palette)).Nearest(ToQuad(c));
}

// The player's own colour-table build, display palette and nearest-colour conversion.
DisplayView ViewOnDisplay(const PalettePlan& plan) {
  ColorTableBuilder builder;
  const ColorTable planned = ToTable(plan.table);
  for (const IndexedPicture& picture : plan.pictures) {
    IndexedBitmap bitmap;
    bitmap.width = picture.width;
    bitmap.height = picture.height;
    bitmap.colors = planned;
    bitmap.pixels = picture.pixels;
    builder.AddPicture(bitmap);
  }
  DisplayView view;
  view.built = ToPlanned(builder.Table());
  view.added = builder.UsedCount() - 16;
  const ColorTable palette = MakeDisplayPalette(builder.Table());
  view.palette = ToPlanned(palette);
  NearestColorMatcher matcher(palette);
  // The pictures share one planned table, so 256 searches cover every pixel and the loop below
  // only looks up.
  std::vector<std::uint8_t> map(256);
  for (int i = 0; i < 256; ++i) map[i] = matcher.Nearest(planned[i]);
  for (const IndexedPicture& picture : plan.pictures) {
    std::vector<std::uint8_t> converted;
    converted.reserve(picture.pixels.size());
    for (std::uint8_t p : picture.pixels) converted.push_back(map[p]);
    view.pictures.push_back(std::move(converted));
  }
  return view;
}
void CheckOnDisplay(const PalettePlan& plan) {
  const DisplayView view = ViewOnDisplay(plan);
  auto fail = [](const std::string& why) { throw std::runtime_error("palette plan: " + why); };
  if (view.added != 213) fail(std::to_string(view.added) + " colours added, not 213");
  if (!(view.built[8] == kDigitBackground) || !(view.built[9] == kDigitUnlit)) {
    fail("the digit strips' colours do not arrive first");
  }
  for (int i = 0; i < 256; ++i) {
    if (!(view.built[i] == plan.table[i])) fail("built table differs at " + std::to_string(i));
  }
  // An exact match has distance 0 and wins, so a difference on the next line means that no entry
  // holds this colour.
  const int unlitEntry = NearestEntry(view.palette, kUnlitPrint);
  if (!(view.palette[unlitEntry] == kUnlitPrint)) fail("no entry holds the unlit print");
  // The 213 added colours occupy entries 8 to 220 (8 + 213 - 1).
  for (int i = 8; i <= 220; ++i) {
    const Color c = view.built[i];
    const int to = NearestEntry(view.palette, c);
    // Only the digit strips' two colours may move: the background to 253, with fuchsia 144 + 324 =
    // 468 away, and the unlit orange to the print colour, 25 + 36 + 64 = 125 away. Another colour
    // that moved would merge with a different entry.
    const int want = c == kDigitBackground ? 253 : c == kDigitUnlit ? unlitEntry : i;
    if (to != want) {
      fail("entry " + std::to_string(i) + " converts to " + std::to_string(to) + ", not " +
           std::to_string(want));
    }
  }
}

}  // namespace tornello::artwork
