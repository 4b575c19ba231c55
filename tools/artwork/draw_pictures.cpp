// Draws the fifteen pictures, maps them onto one planned palette and writes them as 8-bit BMP
// files into OUTPUT_FOLDER; with --review FOLDER it also writes a contact sheet and two
// composed frames there as PNG.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/artwork/bmp_file.h"
#include "tools/artwork/catalogue.h"
#include "tools/artwork/display_conversion.h"
#include "tools/artwork/palette_plan.h"
#include "tools/artwork/panel_colors.h"
#include "tools/artwork/review.h"

int main(int argc, char** argv) {
  using namespace tornello;
  using namespace tornello::artwork;
  std::string output, review;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--review") == 0 && i + 1 < argc) {
      review = argv[++i];
    } else if (output.empty() && argv[i][0] != '-') {
      output = argv[i];
    } else {
      output.clear();
      break;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [--review FOLDER]\n", argv[0]);
    return 2;
  }
  try {
    std::vector<Art> arts;
    PlanSettings settings;
    for (const CatalogueEntry& entry : Catalogue()) {
      arts.push_back(entry.paint());
      settings.weights.push_back(entry.paletteWeight);
    }
    settings.leading = {kDigitBackground, kDigitUnlit};
    // Keys, the digit strips' two display-bound colours, and the four colours the display
    // holds at replaced entries (a picture colour equal to one would convert to that entry).
    settings.notForFreePixels = {kAqua, kFuchsia, kDigitBackground, kDigitUnlit};
    for (int i = 0; i < 256; ++i) {
      if (IsReservedIndex(i) && !IsStandardIndex(i)) {
        settings.notForFreePixels.push_back(DisplayColor(i));
      }
    }
    settings.clearances = {{kDigitBackground, 900}, {kDigitUnlit, 300}};
    const PalettePlan plan = PlanPalette(arts, settings);
    CheckOnDisplay(plan);
    for (const IndexedPicture& picture : plan.pictures) {
      WriteBmp(output + "/" + FileNameOf(picture.name), picture, plan.table);
    }
    if (!review.empty()) WriteReview(plan, review);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
