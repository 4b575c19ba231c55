#include "tools/artwork/display_conversion.h"

#include <stdexcept>
#include <string>

#include "tools/artwork/panel_colors.h"

namespace tornello::artwork {
namespace {

// The colours an 8-bit display keeps at 0..9 and 246..255.
Color Reserved(int index) {
  static constexpr Color kLow[10] = {
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  static constexpr Color kHigh[10] = {
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  return index < 10 ? kLow[index] : kHigh[index - 246];
}

}  // namespace

int NearestEntry(const PlannedTable& palette, Color c) {
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

DisplayView ViewOnDisplay(const PalettePlan& plan) {
  DisplayView view;
  std::vector<bool> used(256, false);
  for (int i = 0; i < 256; ++i) {
    if (IsFixedIndex(i)) {
      view.built[i] = FixedColor(i);
      used[i] = true;
    }
  }
  for (const IndexedPicture& picture : plan.pictures) {
    std::vector<bool> occurs(256, false);
    for (std::uint8_t p : picture.pixels) occurs[p] = true;
    for (int i = 0; i < 256; ++i) {
      if (!occurs[i]) continue;
      const Color c = plan.table[i];
      bool present = false;
      for (int e = 0; e < 256; ++e) present = present || (used[e] && view.built[e] == c);
      if (present) continue;
      for (int e = 0; e < 256; ++e) {
        if (!used[e]) {
          view.built[e] = c;
          used[e] = true;
          ++view.added;
          break;
        }
      }
    }
  }
  view.palette = view.built;
  for (int i = 0; i < 256; ++i) {
    if (i < 10 || i > 245) view.palette[i] = Reserved(i);
  }
  for (const IndexedPicture& picture : plan.pictures) {
    std::vector<int> map(256);
    for (int i = 0; i < 256; ++i) map[i] = NearestEntry(view.palette, plan.table[i]);
    std::vector<std::uint8_t> converted;
    converted.reserve(picture.pixels.size());
    for (std::uint8_t p : picture.pixels) converted.push_back(static_cast<std::uint8_t>(map[p]));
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
  const int unlitEntry = NearestEntry(view.palette, kUnlitPrint);
  if (!(view.palette[unlitEntry] == kUnlitPrint)) fail("no entry holds the unlit print");
  for (int i = 8; i <= 220; ++i) {
    const Color c = view.built[i];
    const int to = NearestEntry(view.palette, c);
    const int want = c == kDigitBackground ? 253 : c == kDigitUnlit ? unlitEntry : i;
    if (to != want) {
      fail("entry " + std::to_string(i) + " converts to " + std::to_string(to) + ", not " +
           std::to_string(want));
    }
  }
}

}  // namespace tornello::artwork
