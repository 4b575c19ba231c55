// Cairo drawing surfaces for the artwork, with the DejaVu fonts loaded from their files so that
// text renders the same on every machine.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "tools/artwork/art.h"

namespace tornello::artwork {

enum class Typeface { kSans, kSansBold, kCondensed, kCondensedBold, kSerifBold, kSerifItalic };

// An ARGB drawing surface and its context; everything the painters draw goes through one.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Selects a typeface at a size in pixels, with grey antialiasing and no hinting.
  void Font(Typeface face, double pixels);

  // Colour of a pixel, unpremultiplied, and its coverage 0..255.
  Color ColorAt(int x, int y) const;
  int AlphaAt(int x, int y) const;

  // Copies into an opaque picture: every pixel becomes a free pixel.
  void CopyOpaque(Art& art, int atX = 0, int atY = 0) const;
  // Copies a shape drawn on transparency: pixels at least half covered become free pixels,
  // the rest the key colour.
  void CopyShape(Art& art, Color key) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColor(cairo_t* cr, Color c, double alpha = 1.0);
void SetColor(cairo_t* cr, double r, double g, double b, double alpha = 1.0);

// Text centred on (x, y), turned a quarter turn anticlockwise so that it reads upwards.
void TextUpwards(cairo_t* cr, const std::string& text, double x, double y);
// Text centred on (x, y), upright.
void TextCentred(cairo_t* cr, const std::string& text, double x, double y);

// Writes a canvas as PNG; throws std::runtime_error when it cannot.
void SavePng(cairo_surface_t* surface, const std::string& path);

}  // namespace tornello::artwork
