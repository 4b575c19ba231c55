// A four-pixel-high capital font for the lamps, whose words are only four to six pixels wide.
#pragma once

#include <string_view>

#include "tools/artwork/art.h"

namespace tornello::artwork {

inline constexpr int kPixelFontHeight = 4;

// Length in pixels of a word along its reading direction.
int PixelTextLength(std::string_view text);

// Writes text turned a quarter turn anticlockwise, reading upwards: glyph tops face left, the
// first letter starts at row bottomY and the text climbs from there; columns left..left+3.
// Pixels are set exactly in the given colour.
void PixelTextUpwards(Art& art, std::string_view text, int left, int bottomY, Color color);

}  // namespace tornello::artwork
