/*
 * Composes test images in memory as grids of palette indices and turns them into colours only when
 * they are saved. Pictures are found by name, then copied straight or scaled and turned onto a 640
 * x 480 screen, later ones covering earlier ones. The contact sheet instead walks the whole
 * catalogue by index. Both routes rely on the plan's and the view's pictures standing in catalogue
 * order.
 */
#include "tools/artwork/review.h"

#include <cmath>
#include <stdexcept>

#include "player/turntable_layout.h"
#include "tools/artwork/canvas.h"
#include "tools/artwork/catalogue.h"
#include "tools/artwork/display_conversion.h"

namespace tornello::artwork {
namespace {

namespace frame = ::tornello::layout;

// Row by row, one palette index per pixel; the palette itself is handed over only on saving.
struct Screen {
  int width, height;
  std::vector<std::uint8_t> pixels;
};

// Holds references into the plan and the view, so both must outlive it. The size comes from
// picture, the pixels drawn from display.
struct Placed {
  const IndexedPicture& picture;
  const std::vector<std::uint8_t>& display;
  bool transparent;
  int key;
};

// The display's view of one catalogue picture, with its key index.
Placed Find(const PalettePlan& plan, const DisplayView& view, const std::string& name) {
  const auto& entries = Catalogue();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (name == entries[i].name) {
      // The key colour is matched against the display palette, because the pixels compared with it
      // are indices into that palette.
      return {plan.pictures[i], view.pictures[i], entries[i].transparent,
              NearestEntry(view.palette, entries[i].key)};
    }
  }
  throw std::runtime_error("no picture " + name);
}

// Copies one pattern from a vertical strip with its top left corner at (x, y), clipped to the
// screen. A pattern height of 0 takes the whole picture as one pattern. With a height of 8,
// pattern 10 starts at source row 80.
void DrawPattern(Screen& s, const Placed& p, int x, int y, int pattern, int patternHeight) {
  const int ph = patternHeight > 0 ? patternHeight : p.picture.height;
  for (int v = 0; v < ph; ++v) {
    for (int u = 0; u < p.picture.width; ++u) {
      const int sx = x + u, sy = y + v;
      if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
      const std::uint8_t px =
          p.display[static_cast<std::size_t>(pattern * ph + v) * p.picture.width + u];
      if (p.transparent && px == p.key) continue;
      s.pixels[static_cast<std::size_t>(sy) * s.width + sx] = px;
    }
  }
}

// Scaled to width x height, turned by angle/256 of a turn about its point at
// (cx * width, cy * height), which lands on (x, y); nearest source pixel.
void DrawRotated(Screen& s, const Placed& p, int x, int y, int width, int height, double cx,
                 double cy, int angle) {
  // Works backwards: each screen pixel is turned back and scaled to a source point, so an enlarged
  // or turned picture gets no holes. With y pointing down, a positive angle turns clockwise; 64 is
  // a quarter turn and brings a point right of the pivot to below it.
  const double t = 2 * M_PI * angle / 256.0, c = std::cos(t), sn = std::sin(t);
  const int sw = p.picture.width, sh = p.picture.height;
  for (int dy = 0; dy < s.height; ++dy) {
    for (int dx = 0; dx < s.width; ++dx) {
      const double u = sw * cx + (double(sw) / width) * ((dx - x) * c + (dy - y) * sn);
      const double v = sh * cy + (double(sh) / height) * ((dy - y) * c - (dx - x) * sn);
      // Tested before rounding down, so the floored column and row stay within the picture.
      if (u < 0 || v < 0 || u >= sw || v >= sh) continue;
      const std::uint8_t px =
          p.display[static_cast<std::size_t>(std::floor(v)) * sw + static_cast<int>(std::floor(u))];
      if (p.transparent && px == p.key) continue;
      s.pixels[static_cast<std::size_t>(dy) * s.width + dx] = px;
    }
  }
}

void SaveScreen(const Screen& s, const PlannedTable& palette, const std::string& path, int zoom) {
  Canvas canvas(s.width * zoom, s.height * zoom);
  // Cairo needs a flush before its pixels are written directly and a dirty mark afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(canvas.surface());
  unsigned char* data = cairo_image_surface_get_data(canvas.surface());
  const int stride = cairo_image_surface_get_stride(canvas.surface());
  for (int y = 0; y < s.height * zoom; ++y) {
    for (int x = 0; x < s.width * zoom; ++x) {
      // Integer division repeats each pixel zoom times both ways: at zoom 3, columns 3 to 5 all
      // read source column 1.
      const Color c = palette[s.pixels[static_cast<std::size_t>(y / zoom) * s.width + x / zoom]];
      // The stride counts bytes, so it is added before the cast to 32-bit pixels. The top byte
      // makes each pixel opaque.
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
    }
  }
  cairo_surface_mark_dirty(canvas.surface());
  SavePng(canvas.surface(), path);
}

// The frame of a turntable at rest, or a moment of play with the panel lit.
Screen Frame(const PalettePlan& plan, const DisplayView& view, bool playing) {
  // Pixels that no picture covers keep palette index 0.
  Screen s{640, 480, std::vector<std::uint8_t>(640 * 480, 0)};
  auto draw = [&](std::string_view name, frame::Point at, int pattern = 0) {
    const auto& entries = Catalogue();
    // Stays 0 for a name not in the catalogue; Find then throws.
    int ph = 0;
    for (const auto& e : entries) {
      if (name == e.name) ph = e.patternHeight;
    }
    DrawPattern(s, Find(plan, view, std::string(name)), at.x, at.y, pattern, ph);
  };
  auto turned = [&](const char* name, const frame::Turned& place, int angle) {
    DrawRotated(s, Find(plan, view, name), place.at.x, place.at.y, place.width, place.height,
                place.centerX, place.centerY, angle);
  };
  const auto bar = [](int i) {
    return frame::Point{frame::kNoiseBarBottom.x,
                        frame::kNoiseBarBottom.y - frame::kNoiseBarStep * i};
  };
  // The order of the calls is the stacking order: lamps and digits go over the base, the label
  // over the record, and the arm over both.
  draw(frame::kCloseBoxPicture, frame::kCloseBox);
  draw(frame::kBasePicture, frame::kBase);
  if (playing) {
    draw(frame::kTotalLampPicture, frame::kTotalLamp);
    draw(frame::kJumpingLampPicture, frame::kJumpingLamp);
    // Seven bar steps go with the digits 7 and 0, a noise reading of 70; the large digits below
    // show track 4 at 12:37.
    for (int i = 0; i < 7; ++i) draw("LED NBar", bar(i));
    draw(frame::kSmallDigitsPicture, frame::kNoiseUnits, 0);
    draw(frame::kSmallDigitsPicture, frame::kNoiseTens, 7);
    draw(frame::kDiskLampPicture, frame::kDiskLamp);
    const std::pair<frame::Point, int> digits[] = {{frame::kSecondsUnits, 7},
                                                   {frame::kSecondsTens, 3},
                                                   {frame::kMinutesUnits, 2},
                                                   {frame::kMinutesTens, 1},
                                                   {frame::kTrackUnits, 4}};
    for (const auto& [at, digit] : digits) draw(frame::kLargeDigitsPicture, at, digit);
  } else {
    draw(frame::kSmallDigitsPicture, frame::kNoiseUnits, 0);
    draw(frame::kSmallDigitsPicture, frame::kNoiseTens, 0);
    // Pattern 10 is the lone leading one, so the idle panel reads 100 with all ten bar steps lit.
    draw(frame::kSmallDigitsPicture, frame::kNoiseHundreds, 10);
    for (int i = 0; i < 10; ++i) draw("LED NBar", bar(i));
  }
  draw(playing ? "LP3" : "LP2", frame::kRecord);
  // Angles are in 256ths of a turn: 37 is about 52 degrees, and the arm's 27 about 38.
  turned(playing ? "LPLabel1" : "LPLabel0", frame::kLabel, playing ? 37 : 0);
  turned("Arm", frame::kArm, playing ? 27 : 0);
  if (playing) draw(frame::kPressedButtonPicture, frame::kNoiseUpPressed, 1);
  return s;
}

void ContactSheet(const PalettePlan& plan, const DisplayView& view, const std::string& path) {
  // Pictures side by side, the small ones enlarged four times; keys as a grey check.
  struct Spot {
    int x, y, zoom;
  };
  // Indexed by catalogue position, so the order must match the catalogue, which may hold at most
  // fifteen entries.
  const Spot spots[15] = {{10, 10, 4},   {120, 10, 4},   {10, 700, 1},  {640, 700, 1},
                          {250, 10, 1},  {630, 10, 1},   {190, 10, 4},  {1010, 10, 4},
                          {1050, 10, 4}, {1080, 10, 4},  {1110, 10, 4}, {1160, 10, 4},
                          {1200, 10, 4}, {1010, 400, 1}, {1150, 400, 1}};
  Screen sheet{1300, 1160, std::vector<std::uint8_t>(1300 * 1160, 248)};
  const auto& entries = Catalogue();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexedPicture& pic = plan.pictures[i];
    const int key = NearestEntry(view.palette, entries[i].key);
    for (int y = 0; y < pic.height * spots[i].zoom; ++y) {
      for (int x = 0; x < pic.width * spots[i].zoom; ++x) {
        const int sx = spots[i].x + x, sy = spots[i].y + y;
        if (sx >= sheet.width || sy >= sheet.height) continue;
        std::uint8_t px = view.pictures[i][static_cast<std::size_t>(y / spots[i].zoom) * pic.width +
                                           x / spots[i].zoom];
        // The check is counted in sheet pixels after zooming, so its squares are 4 pixels wide at
        // every zoom. Both values are palette indices: the first square takes 255, the next one 7.
        if (entries[i].transparent && px == key) px = ((x / 4 + y / 4) & 1) ? 7 : 255;
        sheet.pixels[static_cast<std::size_t>(sy) * sheet.width + sx] = px;
      }
    }
  }
  SaveScreen(sheet, view.palette, path, 1);
}

// The panel of a frame enlarged three times, its upper and lower halves side by side.
Screen PanelCloseup(const Screen& frame) {
  // Before :: the name frame still means the layout namespace, although the parameter hides it
  // elsewhere. The two halves of 220 rows together span the base picture's 440.
  constexpr int kZoom = 3, kLeft = frame::kBase.x, kTop = frame::kBase.y, kWide = 44, kTall = 220;
  Screen s{2 * kWide * kZoom + 10, kTall * kZoom, {}};
  s.pixels.assign(static_cast<std::size_t>(s.width) * s.height, 0);
  for (int half = 0; half < 2; ++half) {
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < kWide * kZoom; ++x) {
        const int fx = kLeft + x / kZoom, fy = kTop + half * kTall + y / kZoom;
        // The right half starts at column 3 * 44 + 10 = 142, leaving a strip of index 0 between
        // the halves. The source is read without a bounds check, so the frame must contain the
        // whole panel area.
        s.pixels[static_cast<std::size_t>(y) * s.width + half * (kWide * kZoom + 10) + x] =
            frame.pixels[static_cast<std::size_t>(fy) * frame.width + fx];
      }
    }
  }
  return s;
}

}  // namespace

void WriteReview(const PalettePlan& plan, const std::string& folder) {
  const DisplayView view = ViewOnDisplay(plan);
  ContactSheet(plan, view, folder + "/contact_sheet.png");
  SaveScreen(Frame(plan, view, false), view.palette, folder + "/idle_frame.png", 1);
  // Kept in a variable because the close-up is cut from this same frame.
  const Screen playing = Frame(plan, view, true);
  SaveScreen(playing, view.palette, folder + "/playing_frame.png", 1);
  SaveScreen(PanelCloseup(playing), view.palette, folder + "/panel_closeup.png", 1);
}

}  // namespace tornello::artwork
