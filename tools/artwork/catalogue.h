// The fifteen pictures in the player's catalogue order, with the settings that decide how the
// player draws them: pattern height, transparency and key colour.
#pragma once

#include <string>
#include <vector>

#include "tools/artwork/art.h"

namespace tornello::artwork {

struct CatalogueEntry {
  const char* name;
  int patternHeight;  // 0: the whole picture is one pattern
  bool transparent;
  Color key;
  double paletteWeight;  // how much the picture's free pixels count when colours are chosen
  Art (*paint)();
};

const std::vector<CatalogueEntry>& Catalogue();

// "LED Disk" is stored as "LED_Disk.bmp".
std::string FileNameOf(const std::string& name);

}  // namespace tornello::artwork
