// Writes 8-bit BMP files: BITMAPINFOHEADER, BI_RGB, all 256 colour entries, bottom-up rows.
#pragma once

#include <string>

#include "tools/artwork/palette_plan.h"

namespace tornello::artwork {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteBmp(const std::string& path, const IndexedPicture& picture, const PlannedTable& table);

}  // namespace tornello::artwork
