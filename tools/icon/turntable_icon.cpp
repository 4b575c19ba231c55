#include "tools/icon/turntable_icon.h"

#include <algorithm>
#include <cmath>

namespace tornello::icon {
namespace {

// The drawing works in units of the icon's side: (0, 0) top-left, (1, 1) bottom-right. Light
// falls from the top-left, as on the turntable in the program.
struct Rgb {
  double r, g, b;
};

constexpr Rgb kVinyl{0.05, 0.05, 0.06};
constexpr Rgb kLabelPaper{222 / 255.0, 78 / 255.0, 40 / 255.0};
constexpr Rgb kLabelInk{255 / 255.0, 226 / 255.0, 150 / 255.0};
constexpr Rgb kFingerLift{200 / 255.0, 40 / 255.0, 30 / 255.0};

constexpr double kRecordX = 0.43;
constexpr double kRecordY = 0.56;
constexpr double kRecordRadius = 0.38;
constexpr double kLabelRadius = 0.14;
constexpr double kPivotX = 0.82;
constexpr double kPivotY = 0.21;

// How much fine detail a size can carry.
struct Detail {
  int grooves;        // rings drawn into the vinyl
  bool printedRings;  // the cream ring and ribbon on the label
  bool spindle;       // the metal pin through the label's middle
  double minLine;     // thinnest stroke, in units, so that small sizes keep a visible pixel
};

Detail DetailFor(int size) {
  const double pixel = 1.0 / size;
  if (size <= 24) return {0, false, false, 1.2 * pixel};
  if (size <= 40) return {3, false, true, 1.0 * pixel};
  if (size <= 64) return {5, true, true, 0.9 * pixel};
  return {14, true, true, 0.6 * pixel};
}

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void RoundedSquare(cairo_t* cr, double inset, double radius) {
  const double lo = inset, hi = 1 - inset;
  cairo_new_sub_path(cr);
  cairo_arc(cr, hi - radius, lo + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, hi - radius, hi - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, lo + radius, hi - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, lo + radius, lo + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillWithPattern(cairo_t* cr, cairo_pattern_t* pattern) {
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void StrokeWidth(cairo_t* cr, double width, const Detail& detail) {
  cairo_set_line_width(cr, std::max(width, detail.minLine));
}

// The brushed-metal plinth the record and the arm stand on.
void DrawPlinth(cairo_t* cr, const Detail& detail) {
  RoundedSquare(cr, 0.03, 0.11);
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 1, 1);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.87, 0.88, 0.89);
  cairo_pattern_add_color_stop_rgb(metal, 0.55, 0.74, 0.75, 0.77);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.55, 0.56, 0.59);
  FillWithPattern(cr, metal);

  RoundedSquare(cr, 0.03, 0.11);
  cairo_set_source_rgb(cr, 0.30, 0.31, 0.33);
  StrokeWidth(cr, 0.012, detail);
  cairo_stroke(cr);
}

void DrawRecord(cairo_t* cr, const Detail& detail) {
  // The record's shadow on the plinth, down and to the right.
  Circle(cr, kRecordX + 0.015, kRecordY + 0.02, kRecordRadius + 0.01);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
  cairo_fill(cr);

  Circle(cr, kRecordX, kRecordY, kRecordRadius);
  SetRgb(cr, kVinyl);
  cairo_fill(cr);

  // Grooves: faint lighter rings, with a smooth lead-out band nearer the label.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
  StrokeWidth(cr, 0.004, detail);
  const double innermost = kLabelRadius + 0.06, outermost = kRecordRadius - 0.025;
  for (int i = 0; i < detail.grooves; ++i) {
    const double r = innermost + (outermost - innermost) * (i + 0.5) / detail.grooves;
    Circle(cr, kRecordX, kRecordY, r);
    cairo_stroke(cr);
  }

  // The sheen: two bright wedges, towards the light and away from it.
  for (double towards : {5 * M_PI / 4, M_PI / 4}) {
    const double half = 0.26;
    cairo_move_to(cr, kRecordX, kRecordY);
    cairo_arc(cr, kRecordX, kRecordY, kRecordRadius - 0.005, towards - half, towards + half);
    cairo_close_path(cr);
    cairo_pattern_t* sheen = cairo_pattern_create_radial(kRecordX, kRecordY, kLabelRadius, kRecordX,
                                                         kRecordY, kRecordRadius);
    const double strength = towards > M_PI ? 0.30 : 0.16;
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(sheen, 0.55, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, strength * 0.4);
    FillWithPattern(cr, sheen);
  }

  // A thin bright rim where the light catches the record's edge.
  Circle(cr, kRecordX, kRecordY, kRecordRadius - 0.004);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  StrokeWidth(cr, 0.006, detail);
  cairo_stroke(cr);
}

void DrawLabel(cairo_t* cr, const Detail& detail) {
  Circle(cr, kRecordX, kRecordY, kLabelRadius);
  cairo_pattern_t* paper = cairo_pattern_create_radial(kRecordX - 0.05, kRecordY - 0.05, 0.01,
                                                       kRecordX, kRecordY, kLabelRadius);
  cairo_pattern_add_color_stop_rgb(paper, 0, kLabelPaper.r * 1.12, kLabelPaper.g * 1.12,
                                   kLabelPaper.b * 1.12);
  cairo_pattern_add_color_stop_rgb(paper, 1, kLabelPaper.r * 0.82, kLabelPaper.g * 0.82,
                                   kLabelPaper.b * 0.82);
  FillWithPattern(cr, paper);

  if (detail.printedRings) {
    SetRgb(cr, kLabelInk, 0.9);
    StrokeWidth(cr, 0.006, detail);
    Circle(cr, kRecordX, kRecordY, kLabelRadius * 0.86);
    cairo_stroke(cr);
    // The ribbon that carries the brand across the top of the label.
    cairo_rectangle(cr, kRecordX - kLabelRadius * 0.5, kRecordY - kLabelRadius * 0.62, kLabelRadius,
                    kLabelRadius * 0.22);
    cairo_fill(cr);
  }

  // The spindle through the middle.
  if (!detail.spindle) return;
  Circle(cr, kRecordX, kRecordY, 0.022);
  cairo_set_source_rgb(cr, 0.86, 0.87, 0.88);
  cairo_fill(cr);
  Circle(cr, kRecordX, kRecordY, 0.022);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  StrokeWidth(cr, 0.004, detail);
  cairo_stroke(cr);
}

// The arm's path from the pivot to the headshell: a long straight tube with a short bend at
// the head, the stylus resting in the outer grooves.
constexpr double kBendX = 0.80, kBendY = 0.62;
constexpr double kHeadX = 0.69, kHeadY = 0.73;

void ArmPath(cairo_t* cr, double dx, double dy) {
  cairo_move_to(cr, kPivotX + dx, kPivotY + dy);
  cairo_line_to(cr, kBendX + dx, kBendY + dy);
  cairo_line_to(cr, kHeadX + dx, kHeadY + dy);
}

void DrawToneArm(cairo_t* cr, const Detail& detail) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double tube = std::max(0.035, 1.8 * detail.minLine);

  // Shadows of the arm and of its base on what lies below.
  ArmPath(cr, 0.015, 0.02);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  StrokeWidth(cr, tube, detail);
  cairo_stroke(cr);
  Circle(cr, kPivotX + 0.012, kPivotY + 0.016, 0.09);
  cairo_fill(cr);

  // The base the arm turns on: a spun-metal disc with a dark ring.
  Circle(cr, kPivotX, kPivotY, 0.09);
  cairo_pattern_t* spun =
      cairo_pattern_create_radial(kPivotX - 0.03, kPivotY - 0.03, 0.005, kPivotX, kPivotY, 0.09);
  cairo_pattern_add_color_stop_rgb(spun, 0, 0.97, 0.97, 0.98);
  cairo_pattern_add_color_stop_rgb(spun, 1, 0.58, 0.59, 0.62);
  FillWithPattern(cr, spun);
  Circle(cr, kPivotX, kPivotY, 0.09);
  cairo_set_source_rgb(cr, 0.25, 0.26, 0.28);
  StrokeWidth(cr, 0.01, detail);
  cairo_stroke(cr);

  // The counterweight behind the pivot.
  cairo_move_to(cr, kPivotX, kPivotY);
  cairo_line_to(cr, kPivotX + 0.055, kPivotY - 0.12);
  cairo_set_source_rgb(cr, 0.20, 0.20, 0.23);
  StrokeWidth(cr, tube * 2.2, detail);
  cairo_stroke(cr);

  // The tube: a dark edge under a bright core reads as polished metal.
  ArmPath(cr, 0, 0);
  cairo_set_source_rgb(cr, 0.30, 0.31, 0.34);
  StrokeWidth(cr, tube, detail);
  cairo_stroke(cr);
  ArmPath(cr, -tube * 0.12, -tube * 0.12);
  cairo_set_source_rgb(cr, 0.90, 0.91, 0.93);
  StrokeWidth(cr, tube * 0.5, detail);
  cairo_stroke(cr);

  // The headshell, square to the last stretch of the arm, with its red finger lift.
  const double angle = std::atan2(kHeadY - kBendY, kHeadX - kBendX);
  cairo_save(cr);
  cairo_translate(cr, kHeadX, kHeadY);
  cairo_rotate(cr, angle);
  cairo_rectangle(cr, -0.02, -0.035, 0.075, 0.07);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_fill(cr);
  cairo_rectangle(cr, 0.0, -0.06, 0.03, 0.03);
  SetRgb(cr, kFingerLift);
  cairo_fill(cr);
  cairo_restore(cr);

  // The pivot's cap.
  Circle(cr, kPivotX, kPivotY, 0.032);
  cairo_set_source_rgb(cr, 0.22, 0.22, 0.25);
  cairo_fill(cr);
}

}  // namespace

void DrawTurntableIcon(cairo_t* cr, int size) {
  const Detail detail = DetailFor(size);
  cairo_save(cr);
  cairo_scale(cr, size, size);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  DrawPlinth(cr, detail);
  DrawRecord(cr, detail);
  DrawLabel(cr, detail);
  DrawToneArm(cr, detail);
  cairo_restore(cr);
}

}  // namespace tornello::icon
