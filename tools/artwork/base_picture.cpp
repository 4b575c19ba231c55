// The turntable seen from above: brushed plinth, platter and mat, the tone-arm plinth, the
// control strips, the title band and the olive side panel with its display window.
#include <cmath>
#include <string>

#include "tools/artwork/canvas.h"
#include "tools/artwork/materials.h"
#include "tools/artwork/panel_colors.h"
#include "tools/artwork/panel_layout.h"
#include "tools/artwork/pictures.h"

namespace tornello::artwork {
namespace {

// The canvas is cut into three upright bands: the side panel in columns 0 to 39, the plinth from
// 42 to 577 and the title band from 578 to 615. Columns 40 and 41 belong to none of them and are
// set black in ExactPanel.
constexpr int kWidth = 616;
constexpr int kHeight = 440;
constexpr int kPanelRight = 39;
constexpr int kPlinthLeft = 42;
constexpr int kTitleLeft = 578;
constexpr double kPlatterRim = 194.0;
constexpr double kMatRadius = 186.0;
constexpr Color kCaptionInk{118, 68, 12};
constexpr Color kPanelPrint{236, 232, 204};

// Adds the outline to the path without painting it, so the caller fills or strokes. Cairo joins
// the four quarter arcs with straight lines, and closing the path draws the top edge. The radius
// must not exceed half of the shorter side, or the arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Starts a sub-path of its own, so that cairo draws no line from the last point to the circle and
// two circles can share one path, as the bearing ring in ArmPlinth needs.
void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// A soft shadow: the shape drawn repeatedly, growing and fading, offset down and right.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double depth) {
  // Seven black layers of 0.07 lie over each other, the largest 9.6 pixels bigger on each side.
  // Only that one reaches the outer margin, while all seven cover the middle, where the shadow
  // adds up to 1 - 0.93^7, about 0.40.
  for (int i = 6; i >= 0; --i) {
    const double grow = i * 1.6;
    RoundedRect(cr, x + depth - grow, y + depth * 1.3 - grow, w + 2 * grow, h + 2 * grow, r + grow);
    SetColor(cr, 0, 0, 0, 0.07);
    cairo_fill(cr);
  }
}

void DiscShadow(cairo_t* cr, double x, double y, double r, double depth) {
  // Full strength up to 6 pixels inside the disc's edge, then fading to nothing 12 pixels outside
  // it: for the platter's radius of 194, from 188 to 206. The disc itself has to be drawn
  // afterwards, over the dark middle.
  cairo_pattern_t* p = cairo_pattern_create_radial(x + depth, y + depth * 1.3, r - 6, x + depth,
                                                   y + depth * 1.3, r + 12);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_set_source(cr, p);
  Circle(cr, x + depth, y + depth * 1.3, r + 12);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A bevel ring: light towards the top-left, dark towards the bottom-right.
void BevelRing(cairo_t* cr, double x, double y, double r, double width, double light, double dark) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x - r, y - r, x + r, y + r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, light);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.5, 0.5, 0.5, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, dark);
  cairo_set_source(cr, p);
  cairo_set_line_width(cr, width);
  // Stroking half a width further in puts the outer edge exactly at r: the platter's ring, with r
  // 194 and width 2, covers 192 to 194.
  Circle(cr, x, y, r - width / 2);
  cairo_stroke(cr);
  cairo_pattern_destroy(p);
}

void Plinth(Canvas& c) {
  cairo_t* cr = c.cr();
  Surface metal =
      BrushedMetal(kWidth, kHeight, 0xB0A5E, Color{206, 208, 210}, Color{150, 152, 156});
  cairo_rectangle(cr, kPlinthLeft, 0, kTitleLeft - kPlinthLeft, kHeight);
  FillWith(cr, metal.get());
  // A chamfer along the top and bottom edges of the plate.
  SetColor(cr, 255, 255, 255, 0.35);
  cairo_rectangle(cr, kPlinthLeft, 0, kTitleLeft - kPlinthLeft, 1);
  cairo_fill(cr);
  SetColor(cr, 0, 0, 0, 0.35);
  cairo_rectangle(cr, kPlinthLeft, kHeight - 1, kTitleLeft - kPlinthLeft, 1);
  cairo_fill(cr);
  // Screws at the corners of the plate.
  for (auto [x, y] : {std::pair{54.0, 12.0}, std::pair{566.0, 12.0}, std::pair{54.0, 382.0},
                      std::pair{566.0, 300.0}}) {
    DiscShadow(cr, x, y, 4.5, 1.2);
    Surface head =
        SpunMetal(12, 12, 6, 6, 0x5C + static_cast<int>(x + y), Color{170, 172, 175}, 50);
    Circle(cr, x, y, 4.5);
    // The 12 by 12 texture has its centre at (6, 6), so this shift puts the centre of the spin on
    // the screw's own centre.
    FillWith(cr, head.get(), x - 6, y - 6);
    BevelRing(cr, x, y, 4.5, 1.2, 0.7, 0.6);
    SetColor(cr, 40, 40, 44, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x - 3.2, y + 1.2);
    cairo_line_to(cr, x + 3.2, y - 1.2);
    cairo_stroke(cr);
  }
}

void Platter(Canvas& c) {
  cairo_t* cr = c.cr();
  // Cairo's whole coordinates lie on the corners of pixels, so the added 0.5 puts the centre in
  // the middle of its pixel.
  const double cx = layout::kPlatterCentre.x + 0.5, cy = layout::kPlatterCentre.y + 0.5;
  DiscShadow(cr, cx, cy, kPlatterRim, 7);
  // The platter's rim: spun aluminium with a chamfered edge and a ring of strobe dots.
  const int size = static_cast<int>(2 * kPlatterRim) + 4;
  const double ox = cx - size / 2.0, oy = cy - size / 2.0;
  Surface rim = SpunMetal(size, size, size / 2.0, size / 2.0, 0x9A77E2, Color{168, 170, 174}, 70);
  Circle(cr, cx, cy, kPlatterRim);
  FillWith(cr, rim.get(), ox, oy);
  BevelRing(cr, cx, cy, kPlatterRim, 2.0, 0.8, 0.7);
  const int dots = 180;
  for (int i = 0; i < dots; ++i) {
    // One dot every 2 degrees at radius 190, about 6.6 pixels apart, between the mat's edge at 186
    // and the rim's bevel at 192.
    const double a = 2 * M_PI * i / dots;
    const double r = kPlatterRim - 4.0;
    SetColor(cr, 36, 36, 40, 0.85);
    cairo_rectangle(cr, cx + r * std::cos(a) - 0.9, cy + r * std::sin(a) - 0.9, 1.8, 1.8);
    cairo_fill(cr);
  }
  // The rubber mat: near-black, with raised rings that catch a little light.
  Surface mat = SpunMetal(size, size, size / 2.0, size / 2.0, 0x3A7, Color{30, 30, 33}, 16, 0.5);
  Circle(cr, cx, cy, kMatRadius);
  FillWith(cr, mat.get(), ox, oy);
  // Sixteen rings from 70 to 175; 182 fails the test, which keeps them off the bevel at the mat's
  // edge. Each pairs a faint light line, shifted up and left, with a dark one just outside it,
  // shifted down and right.
  for (double r = 70; r < kMatRadius - 4; r += 7) {
    SetColor(cr, 255, 255, 255, 0.05);
    cairo_set_line_width(cr, 1.5);
    Circle(cr, cx - 0.4, cy - 0.4, r);
    cairo_stroke(cr);
    SetColor(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1.0);
    Circle(cr, cx + 0.6, cy + 0.6, r + 1.5);
    cairo_stroke(cr);
  }
  BevelRing(cr, cx, cy, kMatRadius, 2.5, 0.15, 0.6);
  // The centre: a small spun hub and the bright spindle.
  Surface hub = SpunMetal(40, 40, 20, 20, 0x4B, Color{150, 152, 156}, 60);
  Circle(cr, cx, cy, 14);
  FillWith(cr, hub.get(), cx - 20, cy - 20);
  BevelRing(cr, cx, cy, 14, 1.5, 0.6, 0.6);
  DiscShadow(cr, cx, cy, 4, 1.5);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - 1.5, cy - 1.5, 0.5, cx, cy, 4.5);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.82, 0.83, 0.86);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.46, 0.5);
  cairo_set_source(cr, p);
  Circle(cr, cx, cy, 4);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void ArmPlinth(Canvas& c) {
  cairo_t* cr = c.cr();
  const double px = layout::kPivotSocket.x + 2.5, py = layout::kPivotSocket.y + 0.5;
  const double x = 434, y = 24, w = 108, h = 146, r = 18;
  SoftShadow(cr, x, y, w, h, r, 5);
  // Spun round the pivot and not round the plate's own middle. The texture spans the whole canvas
  // because px and py are canvas coordinates, so it needs no offset when laid.
  Surface plate = SpunMetal(kWidth, kHeight, px, py, 0x7E1A, Color{214, 216, 218}, 42, 0.8);
  RoundedRect(cr, x, y, w, h, r);
  FillWith(cr, plate.get());
  // The plate's chamfer.
  cairo_pattern_t* edge = cairo_pattern_create_linear(x, y, x + w, y + h);
  cairo_pattern_add_color_stop_rgba(edge, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(edge, 0.5, 1, 1, 1, 0.1);
  cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0, 0, 0.6);
  cairo_set_source(cr, edge);
  cairo_set_line_width(cr, 2);
  // The outline is inset by half the line width, so the 2 pixel stroke stays inside the plate's
  // edge, and the corner radius shrinks by the same 1 pixel to keep the curves parallel.
  RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);

  // The pivot socket: a dark recess with a machined bearing ring, under the arm's housing.
  cairo_pattern_t* well = cairo_pattern_create_radial(px - 4, py - 4, 10, px, py, 33);
  cairo_pattern_add_color_stop_rgb(well, 0, 0.16, 0.16, 0.18);
  cairo_pattern_add_color_stop_rgb(well, 0.85, 0.08, 0.08, 0.09);
  cairo_pattern_add_color_stop_rgb(well, 1, 0.28, 0.28, 0.3);
  cairo_set_source(cr, well);
  Circle(cr, px, py, 33);
  cairo_fill(cr);
  cairo_pattern_destroy(well);
  BevelRing(cr, px, py, 34, 2.5, 0.1, 0.8);
  Surface bearing = SpunMetal(60, 60, 30, 30, 0xBEA, Color{120, 122, 126}, 60);
  // Both circles turn the same way, so the winding rule would fill the whole disc of radius 29.
  // With even-odd the inner circle is left out, and a ring from 25 to 29 remains.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  Circle(cr, px, py, 29);
  Circle(cr, px, py, 25);
  FillWith(cr, bearing.get(), px - 30, py - 30);
  // The fill rule stays set on the shared context, so it has to go back to cairo's default before
  // later drawing uses it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

  // The cue lever, bottom right of the plate.
  SoftShadow(cr, 516, 128, 14, 28, 4, 2);
  Surface lever = BrushedMetal(20, 36, 0x1E7, Color{90, 92, 96}, Color{50, 52, 56}, true);
  RoundedRect(cr, 516, 128, 14, 28, 4);
  FillWith(cr, lever.get(), 513, 125);
  SetColor(cr, 20, 20, 22);
  RoundedRect(cr, 519, 112, 8, 22, 3);
  cairo_fill(cr);
  SetColor(cr, 255, 255, 255, 0.25);
  cairo_rectangle(cr, 520, 114, 2, 17);
  cairo_fill(cr);
  // The anti-skating dial, bottom left of the plate.
  DiscShadow(cr, 452, 146, 10, 2);
  Surface dial = SpunMetal(24, 24, 12, 12, 0xD1A, Color{184, 186, 190}, 60);
  Circle(cr, 452, 146, 10);
  FillWith(cr, dial.get(), 440, 134);
  BevelRing(cr, 452, 146, 10, 1.5, 0.8, 0.7);
  SetColor(cr, 30, 30, 32);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, 452, 146);
  cairo_line_to(cr, 446, 139);
  cairo_stroke(cr);
  // Seven ticks, 45 degrees apart, from 135 to 405 degrees. As y grows downwards, they go
  // clockwise from the lower left over the top to the lower right, with the gap at the bottom.
  // They gather in one path that is stroked once after the loop.
  for (int i = 0; i < 7; ++i) {
    const double a = M_PI * (0.75 + i * 0.25);
    cairo_move_to(cr, 452 + 12 * std::cos(a), 146 + 12 * std::sin(a));
    cairo_line_to(cr, 452 + 14 * std::cos(a), 146 + 14 * std::sin(a));
  }
  SetColor(cr, 40, 40, 44, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  // The arm rest: a post whose cradle the tube lies in at rest.
  DiscShadow(cr, 489, 318, 8, 3);
  Surface post = SpunMetal(20, 20, 10, 10, 0x9057, Color{190, 192, 196}, 60);
  Circle(cr, 489, 318, 8);
  FillWith(cr, post.get(), 479, 308);
  BevelRing(cr, 489, 318, 8, 1.5, 0.8, 0.7);
  SetColor(cr, 25, 25, 28);
  RoundedRect(cr, 477, 314, 16, 8, 3);
  cairo_fill(cr);
}

// A round push button: a chrome bezel round a dark concave face, with its symbol printed.
void RoundButton(cairo_t* cr, double x, double y, const std::string& symbol) {
  DiscShadow(cr, x, y, 14, 2.5);
  Surface bezel = SpunMetal(32, 32, 16, 16, 0xB7 + static_cast<int>(x), Color{176, 178, 182}, 70);
  Circle(cr, x, y, 14);
  FillWith(cr, bezel.get(), x - 16, y - 16);
  BevelRing(cr, x, y, 14, 1.5, 0.9, 0.7);
  cairo_pattern_t* face = cairo_pattern_create_radial(x - 4, y - 5, 1, x, y, 12);
  cairo_pattern_add_color_stop_rgb(face, 0, 0.36, 0.36, 0.38);
  cairo_pattern_add_color_stop_rgb(face, 0.6, 0.16, 0.16, 0.18);
  cairo_pattern_add_color_stop_rgb(face, 1, 0.07, 0.07, 0.08);
  cairo_set_source(cr, face);
  Circle(cr, x, y, 11);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  BevelRing(cr, x, y, 11, 1.2, 0.0, 0.0);
  SetColor(cr, kPanelPrint);
  // The tip is at tipX and the base lies 6 pixels behind it, 9 pixels high; dir is 1 for pointing
  // right and -1 for left. It paints in the current source colour, so kPanelPrint must be set
  // first.
  auto triangle = [&](double tipX, double dir) {
    cairo_move_to(cr, tipX, y);
    cairo_line_to(cr, tipX - dir * 6, y - 4.5);
    cairo_line_to(cr, tipX - dir * 6, y + 4.5);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  if (symbol == "previous") {
    triangle(x - 5, -1);
    triangle(x + 1, -1);
  } else if (symbol == "next") {
    triangle(x + 5, 1);
    triangle(x - 1, 1);
  } else if (symbol == "pause") {
    cairo_rectangle(cr, x - 4, y - 4.5, 3, 9);
    cairo_rectangle(cr, x + 1, y - 4.5, 3, 9);
    cairo_fill(cr);
  } else {
    triangle(x + 5, 1);
  }
}

// A knurled knob with a pointer.
void Knob(cairo_t* cr, double x, double y, double turn) {
  DiscShadow(cr, x, y, 12, 3);
  SetColor(cr, 60, 60, 64);
  Circle(cr, x, y, 12);
  cairo_fill(cr);
  // One ridge every 7.5 degrees, from 9.5 to 12 pixels out. The cap drawn later has a radius of 9,
  // so they stay visible round it.
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * M_PI * i / 48;
    cairo_move_to(cr, x + 9.5 * std::cos(a), y + 9.5 * std::sin(a));
    cairo_line_to(cr, x + 12 * std::cos(a), y + 12 * std::sin(a));
  }
  SetColor(cr, 150, 152, 156, 0.9);
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
  BevelRing(cr, x, y, 12, 1.5, 0.7, 0.6);
  Surface top = SpunMetal(24, 24, 12, 12, 0xC0 + static_cast<int>(x), Color{186, 188, 192}, 70);
  Circle(cr, x, y, 9);
  FillWith(cr, top.get(), x - 12, y - 12);
  BevelRing(cr, x, y, 9, 1.2, 0.9, 0.5);
  SetColor(cr, 30, 30, 32);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, x + 2.5 * std::cos(turn), y + 2.5 * std::sin(turn));
  cairo_line_to(cr, x + 8 * std::cos(turn), y + 8 * std::sin(turn));
  cairo_stroke(cr);
}

// A recessed strip of dark anodised metal for the controls.
void ControlStrip(Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.cr();
  Surface strip = BrushedMetal(kWidth, kHeight, 0x57819 + static_cast<int>(x), Color{66, 67, 72},
                               Color{44, 45, 49}, false, 0.7);
  RoundedRect(cr, x, y, w, h, 6);
  FillWith(cr, strip.get());
  // Dark at the top and light at the bottom is the reverse of the raised parts, which makes the
  // strip look sunk into the plate.
  cairo_pattern_t* lip = cairo_pattern_create_linear(x, y, x, y + h);
  cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.8);
  cairo_pattern_add_color_stop_rgba(lip, 0.5, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(lip, 1, 1, 1, 1, 0.5);
  cairo_set_source(cr, lip);
  cairo_set_line_width(cr, 1.5);
  RoundedRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 5.5);
  cairo_stroke(cr);
  cairo_pattern_destroy(lip);
}

// The strips come first, since the knobs, lamp and buttons are drawn on them. The chosen font
// stays on the context while Knob draws, but the source colour does not, so the loop sets it again
// before each caption.
void Controls(Canvas& c) {
  cairo_t* cr = c.cr();
  ControlStrip(c, 58, 394, 112, 44);
  ControlStrip(c, 368, 394, 208, 44);
  c.Font(Typeface::kCondensedBold, 6.5);
  const double knobs[3] = {80, 113, 146};
  const char* names[3] = {"POWER", "SPEED", "REPEAT"};
  const double turns[3] = {-M_PI / 2 - 0.7, -M_PI / 2 + 0.6, -M_PI / 2 - 0.3};
  for (int i = 0; i < 3; ++i) {
    Knob(cr, knobs[i], 413, turns[i]);
    SetColor(cr, kPanelPrint);
    TextCentred(cr, names[i], knobs[i], 432.5);
  }
  // The strobe lamp: a dim red jewel in a bezel.
  const double lx = 390, ly = 413;
  BevelRing(cr, lx, ly, 6, 1.5, 0.8, 0.7);
  cairo_pattern_t* jewel = cairo_pattern_create_radial(lx - 1.5, ly - 1.5, 0.5, lx, ly, 4.5);
  cairo_pattern_add_color_stop_rgb(jewel, 0, 1.0, 0.62, 0.55);
  cairo_pattern_add_color_stop_rgb(jewel, 0.45, 0.7, 0.1, 0.08);
  cairo_pattern_add_color_stop_rgb(jewel, 1, 0.3, 0.03, 0.03);
  cairo_set_source(cr, jewel);
  Circle(cr, lx, ly, 4.5);
  cairo_fill(cr);
  cairo_pattern_destroy(jewel);
  SetColor(cr, kPanelPrint);
  TextCentred(cr, "STROBE", lx, 432.5);

  RoundButton(cr, layout::kPreviousButton.x + 0.5, layout::kPreviousButton.y - 3.5, "previous");
  RoundButton(cr, layout::kNextButton.x + 0.5, layout::kNextButton.y - 3.5, "next");
  RoundButton(cr, layout::kPauseButton.x + 0.5, layout::kPauseButton.y - 3.5, "pause");
  RoundButton(cr, layout::kStartButton.x + 0.5, layout::kStartButton.y - 3.5, "play");
  SetColor(cr, kPanelPrint);
  c.Font(Typeface::kCondensedBold, 5.8);
  TextCentred(cr, "UP/DOWN", layout::kPauseButton.x + 0.5, 432.5);
  TextCentred(cr, "START/STOP", layout::kStartButton.x + 0.5, 432.5);
}

// The light falls off towards the plate's far corners, as under a lamp above the top-left.
void LightFalloff(Canvas& c) {
  cairo_t* cr = c.cr();
  // Clear within 120 pixels of (250, 150), then darker in step with the distance. The plinth's
  // lower right corner is about 438 away, which gives 0.28 * (438 - 120) / 400, or about 0.22; the
  // full 0.28 at 520 lies outside the plate.
  cairo_pattern_t* p = cairo_pattern_create_radial(250, 150, 120, 250, 150, 520);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.28);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, kPlinthLeft, 0, kTitleLeft - kPlinthLeft, kHeight);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void TitleBand(Canvas& c) {
  cairo_t* cr = c.cr();
  const int w = kWidth - kTitleLeft;
  Surface band = BrushedMetal(w, kHeight, 0x717E, Color{46, 46, 52}, Color{22, 22, 26}, true, 0.8);
  cairo_rectangle(cr, kTitleLeft, 0, w, kHeight);
  FillWith(cr, band.get(), kTitleLeft, 0);
  // Chrome trims along both edges.
  SetColor(cr, 210, 212, 216);
  cairo_rectangle(cr, kTitleLeft, 0, 1, kHeight);
  cairo_fill(cr);
  SetColor(cr, 120, 122, 126);
  cairo_rectangle(cr, kTitleLeft + 1, 0, 1, kHeight);
  cairo_fill(cr);
  SetColor(cr, 8, 8, 10);
  cairo_rectangle(cr, kWidth - 1, 0, 1, kHeight);
  cairo_fill(cr);
  const double x = kTitleLeft + w / 2.0 + 1;
  c.Font(Typeface::kSerifBold, 31);
  SetColor(cr, 0, 0, 0, 0.9);
  TextUpwards(cr, "Ovirel! Tornello", x + 1.2, 220 + 1.2);
  // Cairo ties a pattern to the coordinates in force when it becomes the source. That happens
  // before TextUpwards turns the context, so the gradient stays in canvas rows, from 420 up to 20,
  // and is brightest at 220, where the text is centred.
  cairo_pattern_t* ink = cairo_pattern_create_linear(0, 420, 0, 20);
  cairo_pattern_add_color_stop_rgb(ink, 0, 0.78, 0.72, 0.52);
  cairo_pattern_add_color_stop_rgb(ink, 0.5, 0.98, 0.94, 0.78);
  cairo_pattern_add_color_stop_rgb(ink, 1, 0.74, 0.68, 0.48);
  cairo_set_source(cr, ink);
  TextUpwards(cr, "Ovirel! Tornello", x, 220);
  cairo_pattern_destroy(ink);
}

void SidePanel(Canvas& c) {
  cairo_t* cr = c.cr();
  Surface paint = Painted(kPanelRight + 1, kHeight, 0x01F, Color{122, 124, 90}, 2.2);
  cairo_rectangle(cr, 0, 0, kPanelRight + 1, kHeight);
  FillWith(cr, paint.get());
  // Light from the top-left: a gentle fall-off down the strip.
  cairo_pattern_t* fall = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgba(fall, 0, 1, 1, 1, 0.08);
  cairo_pattern_add_color_stop_rgba(fall, 1, 0, 0, 0, 0.12);
  cairo_set_source(cr, fall);
  cairo_rectangle(cr, 0, 0, kPanelRight + 1, kHeight);
  cairo_fill(cr);
  cairo_pattern_destroy(fall);
  // The bevelled edges.
  const struct {
    double x, alphaLight, alphaDark;
  } columns[] = {{0, 0.45, 0}, {1, 0.2, 0}, {kPanelRight - 1, 0, 0.25}, {kPanelRight, 0, 0.5}};
  for (const auto& col : columns) {
    if (col.alphaLight > 0)
      SetColor(cr, 255, 255, 230, col.alphaLight);
    else
      SetColor(cr, 0, 0, 0, col.alphaDark);
    cairo_rectangle(cr, col.x, 0, 1, kHeight);
    cairo_fill(cr);
  }
  SetColor(cr, 255, 255, 230, 0.35);
  cairo_rectangle(cr, 1, 0, kPanelRight - 1, 1);
  cairo_fill(cr);
  SetColor(cr, 0, 0, 0, 0.4);
  cairo_rectangle(cr, 1, kHeight - 1, kPanelRight - 1, 1);
  cairo_fill(cr);

  // The display window's bezel: dark frame, shadowed at the top-left inside.
  SetColor(cr, 34, 35, 24);
  cairo_rectangle(cr, 2, 49, 36, 238);
  cairo_fill(cr);
  SetColor(cr, 70, 72, 50);
  cairo_rectangle(cr, 37, 49, 1, 238);
  cairo_rectangle(cr, 2, 286, 36, 1);
  cairo_fill(cr);
  SetColor(cr, kDisplayField);
  // The field covers columns 4 to 35 and rows 50 to 285, on whole pixels so that nothing is
  // blended. The edge lines below take the outermost column and row on each side, which leaves
  // columns 5 to 34 and rows 51 to 284, the very range that ExactPanel tests.
  cairo_rectangle(cr, 4, 50, 32, 236);
  cairo_fill(cr);
  SetColor(cr, 176, 100, 22);
  cairo_rectangle(cr, 4, 50, 32, 1);
  cairo_rectangle(cr, 4, 50, 1, 236);
  cairo_fill(cr);
  SetColor(cr, 255, 190, 104);
  cairo_rectangle(cr, 35, 51, 1, 235);
  cairo_rectangle(cr, 5, 285, 31, 1);
  cairo_fill(cr);

  // Printed captions: brown on the window, cream on the olive.
  c.Font(Typeface::kCondensedBold, 6.2);
  SetColor(cr, kCaptionInk);
  TextUpwards(cr, "SEC.", 9.5, 108.5);
  TextUpwards(cr, "MIN.", 9.5, 139);
  TextUpwards(cr, "TRACK", 9.5, 170);
  TextUpwards(cr, "PHONO NOISE LEVEL", 9.5, 239);
  c.Font(Typeface::kCondensedBold, 6.5);
  SetColor(cr, kPanelPrint);
  TextUpwards(cr, "DISPLAY", 10.5, 24.5);
  c.Font(Typeface::kCondensedBold, 6.0);
  TextUpwards(cr, "PHONO NOISE", 10.5, 327.5);
  TextUpwards(cr, "LEVEL", 33.5, 331.5);
  TextUpwards(cr, "STYLUS JUMPING", 10.5, 390.5);
  TextUpwards(cr, "ON/OFF", 33.5, 386.5);

  // A screw below the buttons.
  Surface head = SpunMetal(12, 12, 6, 6, 0x5C5, Color{150, 152, 140}, 50);
  // DiscShadow has no strength argument, so the shadow is drawn in a separate group and painted
  // back at half opacity: its darkest part drops from 0.55 to about 0.28.
  cairo_push_group(cr);
  DiscShadow(cr, 20, 424, 4.5, 1.2);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.5);
  Circle(cr, 20, 424, 4.5);
  FillWith(cr, head.get(), 14, 418);
  BevelRing(cr, 20, 424, 4.5, 1.2, 0.7, 0.6);
  SetColor(cr, 40, 40, 30, 0.9);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, 17, 421);
  cairo_line_to(cr, 23, 427);
  cairo_stroke(cr);
}

// Parts that must match the lit pictures pixel for pixel.
void ExactPanel(Art& art) {
  art.FillExact(kPanelRight + 1, 0, kPanelRight + 2, kHeight - 1, kBlack);
  // The field stays exact wherever no caption was printed on it.
  for (int y = 51; y <= 284; ++y) {
    for (int x = 5; x <= 34; ++x) {
      // An opaque pixel comes back from the canvas unchanged, so equality finds the untouched
      // ones. Where the soft edge of a caption has tinted a pixel, the test fails and the pixel
      // stays free.
      if (art.At(x, y) == kDisplayField) art.SetExact(x, y, kDisplayField);
    }
  }
  PrintUnlitPanel(art);
  // The colon between minutes and seconds, and the percent sign after the noise level.
  art.FillExact(18, 123, 19, 124, kCaptionInk);
  art.FillExact(26, 123, 27, 124, kCaptionInk);
  static constexpr const char* kPercent[7] = {"##..#", "##.#.", "...#.", "..#..",
                                              ".#...", ".#.##", "#..##"};
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 5; ++col) {
      // The same quarter turn for the percent sign: the pattern's rows go right from x 15 and its
      // columns go up from y 252. Its top left mark lands on (15, 252) and its bottom right one,
      // at row 6 and column 4, on (21, 248).
      if (kPercent[row][col] == '#') art.SetExact(15 + row, 252 - col, kCaptionInk);
    }
  }
  PaintPanelButton(art, layout::kTimeModeButton.x, layout::kTimeModeButton.y, false,
                   ButtonMark::kNone);
  PaintPanelButton(art, layout::kNoiseUpButton.x, layout::kNoiseUpButton.y, false,
                   ButtonMark::kPlus);
  PaintPanelButton(art, layout::kNoiseDownButton.x, layout::kNoiseDownButton.y, false,
                   ButtonMark::kMinus);
  PaintPanelButton(art, layout::kJumpingButton.x, layout::kJumpingButton.y, false,
                   ButtonMark::kNone);
}

}  // namespace

// The order matters. Shadows of the plinth's screws spill past columns 578 and 39, so the title
// band and side panel are painted over them later. LightFalloff follows Controls so that it also
// darkens the knobs and buttons. ExactPanel must come last, because CopyOpaque marks every pixel
// as free.
Art PaintBase() {
  Canvas c(kWidth, kHeight);
  Plinth(c);
  Platter(c);
  ArmPlinth(c);
  Controls(c);
  LightFalloff(c);
  TitleBand(c);
  SidePanel(c);
  Art art("Base", kWidth, kHeight, kBlack, Role::kFree);
  c.CopyOpaque(art);
  ExactPanel(art);
  return art;
}

}  // namespace tornello::artwork
