#include "tools/artwork/segment_figure.h"

namespace tornello::artwork {

std::uint8_t DigitSegments(int digit) {
  static constexpr std::uint8_t kDigits[10] = {
      kTop | kUpperRight | kLowerRight | kBottom | kLowerLeft | kUpperLeft,
      kUpperRight | kLowerRight,
      kTop | kUpperRight | kMiddle | kLowerLeft | kBottom,
      kTop | kUpperRight | kMiddle | kLowerRight | kBottom,
      kUpperLeft | kMiddle | kUpperRight | kLowerRight,
      kTop | kUpperLeft | kMiddle | kLowerRight | kBottom,
      kTop | kUpperLeft | kMiddle | kLowerLeft | kLowerRight | kBottom,
      kTop | kUpperRight | kLowerRight,
      kAllSegments,
      kTop | kUpperLeft | kUpperRight | kMiddle | kLowerRight | kBottom,
  };
  return kDigits[digit];
}

void PaintFigure(Art& art, int x, int y, FigureSize size, std::uint8_t lit, std::uint8_t drawn,
                 bool joints, const FigureColors& colors) {
  const int t = size.thickness;
  // Turned a quarter turn anticlockwise: the upright top, middle and bottom bars become the
  // left, middle and right columns; the right-hand segments the top edge, the left-hand ones
  // the bottom edge.
  const int columns[3] = {0, (size.width - t) / 2, size.width - t};
  const int edges[2] = {0, size.height - t};
  auto bar = [&](Segment s, int x0, int y0, int x1, int y1) {
    if (!(drawn & s)) return;
    const Color c = (lit & s) ? colors.lit : colors.unlit;
    art.FillExact(x + x0, y + y0, x + x1, y + y1, c);
  };
  const int inner0 = t, inner1 = size.height - t - 1;
  bar(kTop, columns[0], inner0, columns[0] + t - 1, inner1);
  bar(kMiddle, columns[1], inner0, columns[1] + t - 1, inner1);
  bar(kBottom, columns[2], inner0, columns[2] + t - 1, inner1);
  bar(kUpperRight, columns[0] + t, 0, columns[1] - 1, t - 1);
  bar(kLowerRight, columns[1] + t, 0, columns[2] - 1, t - 1);
  bar(kUpperLeft, columns[0] + t, edges[1], columns[1] - 1, edges[1] + t - 1);
  bar(kLowerLeft, columns[1] + t, edges[1], columns[2] - 1, edges[1] + t - 1);
  if (drawn == kAllSegments || joints) {
    for (int cx : columns) {
      for (int ey : edges) {
        // Only joints of the edge that is drawn: a lone 1 has the top edge alone.
        const bool edgeDrawn =
            ey == 0 ? (drawn & (kUpperRight | kLowerRight)) : (drawn & (kUpperLeft | kLowerLeft));
        if (edgeDrawn) art.FillExact(x + cx, y + ey, x + cx + t - 1, y + ey + t - 1, colors.joint);
      }
    }
  }
}

}  // namespace tornello::artwork
