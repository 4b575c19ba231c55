/*
 * Lists the pictures together with the functions that paint them, and turns their names into file
 * names.
 */
#include "tools/artwork/catalogue.h"

#include "tools/artwork/panel_colors.h"
#include "tools/artwork/pictures.h"

namespace tornello::artwork {

// The list is built on the first call, and later calls return the same one. No picture is painted
// here: the entries hold only the painters. The lambdas fix the index for painters that need one,
// so that all can be called without arguments.
const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> kEntries = {
      {"NumberL", 16, true, kFuchsia, 1, PaintNumberL},
      {"NumberS", 8, true, kFuchsia, 1, PaintNumberS},
      {"Base", 0, false, kBlack, 1, PaintBase},
      {"Arm", 0, true, kAqua, 3, PaintArm},
      {"LP2", 0, true, kAqua, 0.6, [] { return PaintRecord(0); }},
      {"LP3", 0, true, kAqua, 0.6, [] { return PaintRecord(1); }},
      {"CloseBox", 0, false, kBlack, 1, PaintCloseBox},
      {"LED Disk", 0, false, kBlack, 1, PaintDiskLamp},
      {"LED Total", 0, true, kBlack, 1, PaintTotalLamp},
      {"LED Remain", 0, true, kBlack, 1, PaintRemainLamp},
      {"LED NBar", 0, true, kBlack, 1, PaintNoiseBarStep},
      {"LED Jumping", 0, true, kBlack, 1, PaintJumpingLamp},
      {"DownButton", 29, false, kBlack, 1, PaintDownButton},
      {"LPLabel0", 0, true, kAqua, 4, [] { return PaintLabel(0); }},
      {"LPLabel1", 0, true, kAqua, 4, [] { return PaintLabel(1); }},
  };
  return kEntries;
}

// Works on a copy and replaces spaces only: LED Disk becomes LED_Disk.bmp.
std::string FileNameOf(const std::string& name) {
  std::string file = name;
  for (char& ch : file) {
    if (ch == ' ') ch = '_';
  }
  return file + ".bmp";
}

}  // namespace tornello::artwork
