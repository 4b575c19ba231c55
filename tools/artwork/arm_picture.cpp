// The tone arm from above, hanging straight down: counterweight, pivot housing, tube and the
// headshell with its finger lift.
#include <cmath>

#include "tools/artwork/canvas.h"
#include "tools/artwork/panel_colors.h"
#include "tools/artwork/pictures.h"

namespace tornello::artwork {
namespace {

constexpr int kWidth = 93;
constexpr int kHeight = 380;
constexpr double kAxis = 30.0;  // the tube's centre line, through the turning point

// A cylinder lying along y: shaded across x as polished metal is under light from the left.
cairo_pattern_t* Cylinder(double x0, double x1, double bright, double dark) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgb(p, 0.0, dark * 0.7, dark * 0.7, dark * 0.75);
  cairo_pattern_add_color_stop_rgb(p, 0.22, bright * 0.85, bright * 0.86, bright * 0.9);
  cairo_pattern_add_color_stop_rgb(p, 0.34, bright, bright, bright);
  cairo_pattern_add_color_stop_rgb(p, 0.55, bright * 0.62, bright * 0.63, bright * 0.67);
  cairo_pattern_add_color_stop_rgb(p, 1.0, dark * 0.45, dark * 0.45, dark * 0.5);
  return p;
}

void Fill(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Counterweight(cairo_t* cr) {
  // The stub that carries it, then the weight itself with a knurled grip at its end.
  cairo_rectangle(cr, kAxis - 4.5, 40, 9, 20);
  Fill(cr, Cylinder(kAxis - 4.5, kAxis + 4.5, 0.95, 0.5));
  RoundedRect(cr, 11, 3, 40, 42, 4);
  Fill(cr, Cylinder(11, 51, 0.9, 0.45));
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, 11, 5 + i * 2, 40, 1);
  }
  SetColor(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  SetColor(cr, 0, 0, 0, 0.55);
  cairo_rectangle(cr, 11, 17, 40, 1.2);
  cairo_fill(cr);
  SetColor(cr, 255, 255, 255, 0.35);
  cairo_rectangle(cr, 11, 18.2, 40, 0.8);
  cairo_fill(cr);
  // A scale ring on the weight's face.
  SetColor(cr, 20, 20, 22, 0.8);
  for (int i = 0; i < 9; ++i) {
    cairo_rectangle(cr, 15 + i * 4, 38, 0.8, i % 2 ? 3 : 5);
  }
  cairo_fill(cr);
}

void PivotHousing(cairo_t* cr) {
  const double cx = 32.5, cy = 80.5;
  // Outer gimbal ring: polished, widest at row 80 from x 7 to 57.
  cairo_pattern_t* ring = cairo_pattern_create_radial(cx - 9, cy - 10, 2, cx, cy, 25.5);
  cairo_pattern_add_color_stop_rgb(ring, 0, 0.98, 0.98, 1.0);
  cairo_pattern_add_color_stop_rgb(ring, 0.55, 0.7, 0.71, 0.74);
  cairo_pattern_add_color_stop_rgb(ring, 0.9, 0.42, 0.43, 0.46);
  cairo_pattern_add_color_stop_rgb(ring, 1, 0.25, 0.25, 0.28);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 25.5, 0, 2 * M_PI);
  Fill(cr, ring);
  // The dark gap of the gimbal, then the bearing cap.
  SetColor(cr, 22, 22, 26);
  cairo_set_line_width(cr, 2.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 18, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_pattern_t* cap = cairo_pattern_create_radial(cx - 5, cy - 6, 1, cx, cy, 15);
  cairo_pattern_add_color_stop_rgb(cap, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(cap, 0.35, 0.78, 0.79, 0.82);
  cairo_pattern_add_color_stop_rgb(cap, 1, 0.32, 0.33, 0.36);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
  Fill(cr, cap);
  // Two small screws on the yoke.
  for (double sx : {cx - 12.0, cx + 12.0}) {
    SetColor(cr, 30, 30, 34);
    cairo_new_sub_path(cr);
    cairo_arc(cr, sx, cy + 14, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  SetColor(cr, 20, 20, 24, 0.9);
  cairo_set_line_width(cr, 1.0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 25, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void Tube(cairo_t* cr) {
  // The collar where the tube leaves the housing, then the tube down to the headshell.
  cairo_rectangle(cr, kAxis - 6, 101, 12, 12);
  Fill(cr, Cylinder(kAxis - 6, kAxis + 6, 0.95, 0.5));
  SetColor(cr, 0, 0, 0, 0.5);
  cairo_rectangle(cr, kAxis - 6, 106, 12, 1);
  cairo_fill(cr);
  cairo_rectangle(cr, kAxis - 3.5, 112, 7, 226);
  Fill(cr, Cylinder(kAxis - 3.5, kAxis + 3.5, 1.0, 0.55));
}

void Headshell(Canvas& c) {
  cairo_t* cr = c.cr();
  // Ferrule.
  cairo_rectangle(cr, kAxis - 5, 334, 10, 10);
  Fill(cr, Cylinder(kAxis - 5, kAxis + 5, 0.9, 0.4));
  // The finger lift: a bent strip off the shell's right side, its end rolled up.
  cairo_move_to(cr, 44, 352);
  cairo_line_to(cr, 78, 349);
  cairo_curve_to(cr, 86, 348, 88, 352, 86, 356);
  cairo_curve_to(cr, 84, 360, 80, 359, 78, 357);
  cairo_line_to(cr, 44, 360);
  cairo_close_path(cr);
  cairo_pattern_t* lift = cairo_pattern_create_linear(0, 348, 0, 360);
  cairo_pattern_add_color_stop_rgb(lift, 0, 0.95, 0.95, 0.97);
  cairo_pattern_add_color_stop_rgb(lift, 0.5, 0.66, 0.67, 0.7);
  cairo_pattern_add_color_stop_rgb(lift, 1, 0.3, 0.3, 0.33);
  Fill(cr, lift);
  // The shell plate.
  cairo_move_to(cr, 18, 341);
  cairo_line_to(cr, 44, 341);
  cairo_line_to(cr, 47, 376);
  cairo_line_to(cr, 15, 376);
  cairo_close_path(cr);
  cairo_pattern_t* plate = cairo_pattern_create_linear(15, 341, 47, 376);
  cairo_pattern_add_color_stop_rgb(plate, 0, 0.62, 0.63, 0.66);
  cairo_pattern_add_color_stop_rgb(plate, 0.4, 0.44, 0.45, 0.48);
  cairo_pattern_add_color_stop_rgb(plate, 1, 0.22, 0.22, 0.25);
  Fill(cr, plate);
  // The cartridge: black body with a printed model and two fixing screws.
  RoundedRect(cr, 19, 347, 22, 27, 2);
  cairo_pattern_t* body = cairo_pattern_create_linear(19, 0, 41, 0);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.1, 0.1, 0.11);
  cairo_pattern_add_color_stop_rgb(body, 0.3, 0.26, 0.26, 0.28);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.05, 0.05, 0.06);
  Fill(cr, body);
  SetColor(cr, 200, 40, 30);
  cairo_rectangle(cr, 21, 367, 18, 3);
  cairo_fill(cr);
  c.Font(Typeface::kCondensedBold, 5.5);
  SetColor(cr, kCream);
  TextCentred(cr, "OV-7", 30, 361);
  for (double sy : {350.5, 371.5}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 16.5, sy, 1.6, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 45.5, sy, 1.6, 0, 2 * M_PI);
  }
  SetColor(cr, 210, 212, 216);
  cairo_fill(cr);
}

}  // namespace

Art PaintArm() {
  Canvas c(kWidth, kHeight);
  Counterweight(c.cr());
  Tube(c.cr());
  PivotHousing(c.cr());
  Headshell(c);
  Art art("Arm", kWidth, kHeight, kAqua, Role::kKey);
  c.CopyShape(art, kAqua);
  return art;
}

}  // namespace tornello::artwork
