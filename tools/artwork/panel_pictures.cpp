// The digit strips, the lamps, the pressed buttons and the close box: small pixel-exact pictures,
// and the unlit prints of the same lamps and digits in the base picture.
#include <string_view>

#include "tools/artwork/panel_colors.h"
#include "tools/artwork/panel_layout.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/pixel_font.h"
#include "tools/artwork/segment_figure.h"

namespace tornello::artwork {
namespace {

constexpr FigureColors kStripColors{kLit, kDigitUnlit, kSegmentJoint};
constexpr FigureColors kPrintColors{kLit, kUnlitPrint, kSegmentJoint};

// A bar with its four corner pixels cut back to the field, so it reads as rounded.
void RoundedBar(Art& art, int x0, int y0, int x1, int y1, Color face, Color field) {
  art.FillExact(x0, y0, x1, y1, face);
  for (int x : {x0, x1}) {
    for (int y : {y0, y1}) art.SetExact(x, y, field);
  }
}

struct Lamp {
  std::string_view word;
  int width;
  int height;
  bool onBar;  // the word is cut out of a bar rather than printed on the field
};

constexpr Lamp kDiskWord{"DISC", 7, 30, true};
constexpr Lamp kTotalWord{"TOTAL", 4, 28, false};
constexpr Lamp kRemainWord{"REMAIN", 4, 29, false};
constexpr Lamp kJumpingWord{"STYLUS JUMPING ON", 6, 82, true};

// A lamp at (x, y): ink is the lit brown when lit, the unlit orange when not.
void PaintLamp(Art& art, int x, int y, const Lamp& lamp, Color ink) {
  const int length = PixelTextLength(lamp.word);
  const int bottom = y + lamp.height - 1 - (lamp.height - length) / 2;
  if (lamp.onBar) {
    RoundedBar(art, x, y, x + lamp.width - 1, y + lamp.height - 1, ink, kDisplayField);
    const int left = x + (lamp.width - kPixelFontHeight + 1) / 2;
    PixelTextUpwards(art, lamp.word, left, bottom, kDisplayField);
  } else {
    art.FillExact(x, y, x + lamp.width - 1, y + lamp.height - 1, kDisplayField);
    PixelTextUpwards(art, lamp.word, x, bottom, ink);
  }
}

void PaintBarStep(Art& art, int x, int y, Color ink) {
  art.FillExact(x, y, x + 8, y + 3, ink);
  art.FillExact(x, y + 4, x + 8, y + 4, kDisplayField);
}

Art LampPicture(const char* name, const Lamp& lamp) {
  Art art(name, lamp.width, lamp.height, kDisplayField, Role::kExact);
  PaintLamp(art, 0, 0, lamp, kLit);
  return art;
}

}  // namespace

Art PaintNumberL() {
  Art art("NumberL", 24, 160, kDigitBackground, Role::kExact);
  for (int d = 0; d < 10; ++d) {
    PaintFigure(art, 0, d * 16, kLargeFigure, DigitSegments(d), kAllSegments, true, kStripColors);
  }
  return art;
}

Art PaintNumberS() {
  Art art("NumberS", 16, 88, kDigitBackground, Role::kExact);
  for (int d = 0; d < 10; ++d) {
    PaintFigure(art, 0, d * 8, kSmallFigure, DigitSegments(d), kAllSegments, true, kStripColors);
  }
  // The leading one of 100: its two lit segments alone.
  PaintFigure(art, 0, 80, kSmallFigure, kUpperRight | kLowerRight, kUpperRight | kLowerRight, true,
              kStripColors);
  return art;
}

Art PaintDiskLamp() { return LampPicture("LED Disk", kDiskWord); }
Art PaintTotalLamp() { return LampPicture("LED Total", kTotalWord); }
Art PaintRemainLamp() { return LampPicture("LED Remain", kRemainWord); }
Art PaintJumpingLamp() { return LampPicture("LED Jumping", kJumpingWord); }

Art PaintNoiseBarStep() {
  Art art("LED NBar", 9, 5, kDisplayField, Role::kExact);
  PaintBarStep(art, 0, 0, kLit);
  return art;
}

void PaintPanelButton(Art& art, int x, int y, bool pressed, ButtonMark mark) {
  const int w = layout::kButtonWidth, h = layout::kButtonHeight;
  art.FillExact(x, y, x + w - 1, y + h - 1, kBlack);
  const Color face = pressed ? kOlivePressed : kOliveButton;
  // Raised: light top and left, shade bottom and right. Pressed: the other way, and deeper.
  const Color topLeft = pressed ? kOlivePressedDeep : kOliveButtonLight;
  const Color bottomRight = pressed ? kOlivePressedLight : kOliveButtonShade;
  art.FillExact(x + 1, y + 1, x + w - 2, y + h - 2, face);
  art.FillExact(x + 1, y + 1, x + w - 2, y + 1, topLeft);
  art.FillExact(x + 1, y + 1, x + 1, y + h - 2, topLeft);
  art.FillExact(x + 2, y + h - 2, x + w - 2, y + h - 2, bottomRight);
  art.FillExact(x + w - 2, y + 2, x + w - 2, y + h - 2, bottomRight);
  const int shift = pressed ? 1 : 0;  // a pressed mark sinks with the face
  const int cx = x + w / 2 + shift, cy = y + h / 2 + shift;
  if (mark != ButtonMark::kNone) art.FillExact(cx, cy - 4, cx, cy + 4, kButtonMark);
  if (mark == ButtonMark::kPlus) art.FillExact(cx - 2, cy, cx + 2, cy, kButtonMark);
}

Art PaintDownButton() {
  Art art("DownButton", 11, 87, kBlack, Role::kExact);
  PaintPanelButton(art, 0, 0, true, ButtonMark::kNone);
  PaintPanelButton(art, 0, 29, true, ButtonMark::kPlus);
  PaintPanelButton(art, 0, 58, true, ButtonMark::kMinus);
  return art;
}

Art PaintCloseBox() {
  Art art("CloseBox", 16, 16, kBlack, Role::kExact);
  art.FillExact(0, 1, 14, 1, kCream);
  art.FillExact(0, 1, 0, 14, kCream);
  art.FillExact(0, 15, 15, 15, kCreamShadow);
  art.FillExact(15, 1, 15, 15, kCreamShadow);
  for (int i = 0; i < 8; ++i) {
    for (int t = 0; t < 2; ++t) {
      art.SetExact(4 + i + t, 4 + i, kCream);
      art.SetExact(11 - i + t, 4 + i, kCream);
    }
  }
  return art;
}

void PrintUnlitPanel(Art& base) {
  using namespace layout;
  PaintLamp(base, kDiskLamp.x, kDiskLamp.y, kDiskWord, kUnlitPrint);
  PaintLamp(base, kTotalLamp.x, kTotalLamp.y, kTotalWord, kUnlitPrint);
  PaintLamp(base, kRemainLamp.x, kRemainLamp.y, kRemainWord, kUnlitPrint);
  PaintLamp(base, kJumpingLamp.x, kJumpingLamp.y, kJumpingWord, kUnlitPrint);
  for (int i = 0; i < kNoiseBarSteps; ++i) {
    PaintBarStep(base, kNoiseBarBottom.x, kNoiseBarBottom.y - kNoiseBarStep * i, kUnlitPrint);
  }
  for (const Point& p : kLargeDigits) {
    PaintFigure(base, p.x, p.y, kLargeFigure, 0, kAllSegments, true, kPrintColors);
  }
  for (const Point& p : {kNoiseUnits, kNoiseTens}) {
    PaintFigure(base, p.x, p.y, kSmallFigure, 0, kAllSegments, true, kPrintColors);
  }
  PaintFigure(base, kNoiseHundreds.x, kNoiseHundreds.y, kSmallFigure, 0, kUpperRight | kLowerRight,
              true, kPrintColors);
}

}  // namespace tornello::artwork
