// Review images: a contact sheet of the fifteen pictures and frames composed from them as the
// player composes its screen, converted through the display palette.
#pragma once

#include <string>

#include "tools/artwork/palette_plan.h"

namespace tornello::artwork {

// Writes contact_sheet.png, idle_frame.png, playing_frame.png and panel_closeup.png (the
// playing frame's panel, enlarged) into the folder.
void WriteReview(const PalettePlan& plan, const std::string& folder);

}  // namespace tornello::artwork
