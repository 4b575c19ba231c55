// The paper labels in the middle of the record: a printed brand, title, artist and track list,
// with the white spindle hole.
#include <cmath>
#include <string>

#include "tools/artwork/canvas.h"
#include "tools/artwork/materials.h"
#include "tools/artwork/panel_colors.h"
#include "tools/artwork/pictures.h"

namespace tornello::artwork {
namespace {

constexpr int kSize = 133;
constexpr double kCentre = 66.5;

struct LabelDesign {
  const char* name;
  Color paper;
  Color ink;
  Color accent;
  const char* title;
  const char* artist;
  const char* side;
  const char* catalogue;
  const char* tracks[5];
};

constexpr LabelDesign kDesigns[2] = {
    {"LPLabel0",
     {146, 196, 230},
     {18, 36, 86},
     {250, 250, 244},
     "SLOW LANTERN",
     "Elsa Maren Quartet",
     "SIDE 1",
     "OVR 1033",
     {"1. Harbour Steps  3:41", "2. The Paper Ferry  4:12", "3. Quiet Orchard  5:03",
      "4. Glass Bell Waltz  3:27", "5. Long Pier at Dusk  6:10"}},
    {"LPLabel1",
     {222, 78, 40},
     {40, 16, 10},
     {255, 226, 150},
     "NIGHT TRAM TO VELL",
     "The Copper Wires",
     "SIDE 2",
     "OVR 1034",
     {"1. Amber Signal  2:58", "2. Fuse Box Shuffle  3:34", "3. Ten Past Two  4:20",
      "4. Lowtide Lights  3:49", "5. Last Car Home  5:16"}},
};

void Circle(cairo_t* cr, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCentre, kCentre, r, 0, 2 * M_PI);
}

}  // namespace

Art PaintLabel(int which) {
  const LabelDesign& d = kDesigns[which];
  Canvas c(kSize, kSize);
  cairo_t* cr = c.cr();
  // Paper, faintly grained, a touch brighter towards the light.
  Surface paper = Painted(kSize, kSize, 0x1ABE1 + which, d.paper, 2.0);
  Circle(cr, 66.4);
  FillWith(cr, paper.get());
  cairo_pattern_t* light = cairo_pattern_create_radial(40, 36, 4, kCentre, kCentre, 70);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.12);
  cairo_set_source(cr, light);
  Circle(cr, 66.4);
  cairo_fill(cr);
  cairo_pattern_destroy(light);

  // Printed rings: a fine one near the edge and a band round the brand.
  SetColor(cr, d.ink, 0.85);
  cairo_set_line_width(cr, 0.9);
  Circle(cr, 62);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.5);
  Circle(cr, 60.2);
  cairo_stroke(cr);

  // The brand across the top, on a ribbon of accent colour.
  SetColor(cr, d.ink, 0.92);
  cairo_rectangle(cr, 30, 17, 73, 13);
  cairo_fill(cr);
  c.Font(Typeface::kSerifBold, 10);
  SetColor(cr, d.accent);
  TextCentred(cr, "OVIREL", kCentre, 23.8);
  SetColor(cr, d.ink);
  c.Font(Typeface::kCondensedBold, 7.2);
  TextCentred(cr, d.title, kCentre, 38);
  c.Font(Typeface::kSerifItalic, 6.4);
  TextCentred(cr, d.artist, kCentre, 47);

  // Either side of the spindle: side and speed.
  c.Font(Typeface::kCondensedBold, 5.6);
  TextCentred(cr, d.side, 33, 66.5);
  TextCentred(cr, "33 1/3", 100, 66.5);
  c.Font(Typeface::kCondensed, 4.6);
  TextCentred(cr, "STEREO", 33, 73);
  TextCentred(cr, d.catalogue, 100, 73);

  // The track list.
  c.Font(Typeface::kCondensed, 5.2);
  for (int i = 0; i < 5; ++i) TextCentred(cr, d.tracks[i], kCentre, 83 + i * 7.0);
  c.Font(Typeface::kCondensed, 4.2);
  TextCentred(cr, "MADE IN TORNELLO", kCentre, 121);

  // The spindle hole, with a little shadow on its lower-right rim.
  SetColor(cr, 0, 0, 0, 0.35);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCentre + 0.6, kCentre + 0.6, 4.2, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, kWhite);
  Circle(cr, 3.6);
  cairo_fill(cr);

  Art art(d.name, kSize, kSize, kAqua, Role::kKey);
  c.CopyShape(art, kAqua);
  return art;
}

}  // namespace tornello::artwork
