// The panel's seven-segment figure, turned like the panel's lettering: the upright digit's top
// lies at the left. Two sizes: the large 18 x 11 figure with two-pixel segments and the small
// 9 x 6 figure with one-pixel segments.
#pragma once

#include <cstdint>

#include "tools/artwork/art.h"

namespace tornello::artwork {

// Segments of the upright digit, one bit each.
enum Segment : std::uint8_t {
  kTop = 1 << 0,
  kUpperRight = 1 << 1,
  kLowerRight = 1 << 2,
  kBottom = 1 << 3,
  kLowerLeft = 1 << 4,
  kUpperLeft = 1 << 5,
  kMiddle = 1 << 6,
};

inline constexpr std::uint8_t kAllSegments = 0x7F;

// The lit segments of the digits 0..9.
std::uint8_t DigitSegments(int digit);

struct FigureColors {
  Color lit;
  Color unlit;
  Color joint;
};

struct FigureSize {
  int width;      // 18 or 9
  int height;     // 11 or 6
  int thickness;  // 2 or 1
};

inline constexpr FigureSize kLargeFigure{18, 11, 2};
inline constexpr FigureSize kSmallFigure{9, 6, 1};

// Paints the figure with its top-left corner at (x, y). Segments outside `drawn` are left
// alone, and so are the joints unless every segment is drawn or `joints` is set.
void PaintFigure(Art& art, int x, int y, FigureSize size, std::uint8_t lit, std::uint8_t drawn,
                 bool joints, const FigureColors& colors);

}  // namespace tornello::artwork
