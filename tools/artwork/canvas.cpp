/*
 * Wraps a cairo image surface for the painters and carries the result over into Art. Painters draw
 * through the context with the colour and text helpers, after Font has picked a face, which is
 * loaded on first use and shared by all canvases. CopyOpaque or CopyShape then reads the finished
 * pixels back one by one.
 */
#include "tools/artwork/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tornello::artwork {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The faces are loaded once for the run and kept: cairo holds on to them in its caches.
class FontLibrary {
 public:
  static FontLibrary& Instance() {
    static FontLibrary library;
    return library;
  }

  cairo_font_face_t* Face(Typeface face) {
    const int i = static_cast<int>(face);
    // A null slot means not loaded yet. A failed load throws before the slot is filled, so a later
    // call tries again.
    if (faces_[i] == nullptr) {
      // The order must match the enumerators of Typeface, whose value is the index.
      static constexpr std::array<const char*, 6> kFiles = {
          "DejaVuSans.ttf",          "DejaVuSans-Bold.ttf",
          "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
          "DejaVuSerif-Bold.ttf",    "DejaVuSerif-Italic.ttf"};
      const std::string path = std::string(kFontFolder) + kFiles[i];
      FT_Face ft = nullptr;
      if (FT_New_Face(library_, path.c_str(), 0, &ft) != 0) {
        throw std::runtime_error("cannot load the font " + path);
      }
      faces_[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
    return faces_[i];
  }

 private:
  FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
  }
  FT_Library library_ = nullptr;
  std::array<cairo_font_face_t*, 6> faces_{};
};

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // When the surface fails, cairo_create hands back a context in an error state, so this one test
  // covers both calls.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot create a drawing surface");
  }
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::Font(Typeface face, double pixels) {
  cairo_set_font_face(cr_, FontLibrary::Instance().Face(face));
  cairo_set_font_size(cr_, pixels);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

Color Canvas::ColorAt(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  const int a = static_cast<int>(p >> 24);
  if (a == 0) return Color{};
  // Cairo stores colours multiplied by alpha; this divides it out again, rounding to nearest. With
  // alpha 128, a stored 64 gives (64 * 255 + 64) / 128 = 128. Zero alpha has to return earlier, or
  // this would divide by zero.
  auto un = [a](std::uint32_t v) {
    return static_cast<std::uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
  };
  return Color{un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255)};
}

int Canvas::AlphaAt(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  return static_cast<int>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
}

// Nothing is clipped here, so the picture should have room for the whole canvas at the given
// offset.
void Canvas::CopyOpaque(Art& art, int atX, int atY) const {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) art.Set(atX + x, atY + y, ColorAt(x, y), Role::kFree);
  }
}

void Canvas::CopyShape(Art& art, Color key) const {
  for (int y = 0; y < height_ && y < art.height; ++y) {
    for (int x = 0; x < width_ && x < art.width; ++x) {
      // The key colour allows no partial cover, so soft edges become hard ones here.
      if (AlphaAt(x, y) >= 128) {
        art.Set(x, y, ColorAt(x, y), Role::kFree);
      } else {
        art.Set(x, y, key, Role::kKey);
      }
    }
  }
}

void SetColor(cairo_t* cr, Color c, double alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void SetColor(cairo_t* cr, double r, double g, double b, double alpha) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

void TextCentred(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The bearings lead from the text origin to the ink's box, so the ink itself is centred. With
  // width 20, x bearing 1, height 5 and y bearing -5, centring on (80, 432.5) starts the text at
  // (69, 435).
  cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void TextUpwards(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_save(cr);
  // Moving the origin to (x, y) before turning makes the text rotate about its own centre.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -M_PI / 2);
  TextCentred(cr, text, 0, 0);
  cairo_restore(cr);
}

void SavePng(cairo_surface_t* surface, const std::string& path) {
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace tornello::artwork
