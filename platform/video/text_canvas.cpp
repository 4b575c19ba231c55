/*
 * Draws short lines of text into an 8-bit surface through SDL_ttf, rendering each distinct string
 * once and copying it from then on. Place and TextOut both get their glyphs from Find, which
 * renders on a miss and keeps the result until the canvas is destroyed. Nothing is ever evicted,
 * so texts that keep changing would make both memory and the scan grow.
 */
#include "platform/video/text_canvas.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/embedded_assets.h"

namespace tornello {

namespace {

// At 72 points to the inch, 8 * 96 / 72 = 10.67, which rounds to 11 pixels.
constexpr int kPointSize = 8;
constexpr int kDotsPerInch = 96;

}  // namespace

TextCanvas::TextCanvas() {
  if (TTF_Init() != 0)
    throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  const auto font = EmbeddedFile("DejaVuSans.ttf");
  // The stream reads the font bytes in place, so they must outlive font_. The 1 passed below hands
  // the stream to SDL_ttf, which closes it even when opening fails.
  SDL_RWops* rw = SDL_RWFromConstMem(font.data(), static_cast<int>(font.size()));
  font_.reset(TTF_OpenFontDPIRW(rw, 1, kPointSize, kDotsPerInch, kDotsPerInch));
  if (!font_) {
    // A constructor that throws gets no destructor call, so TTF_Init is balanced here.
    TTF_Quit();
    throw std::runtime_error(std::string("cannot open the text font: ") + TTF_GetError());
  }
}

TextCanvas::~TextCanvas() {
  // Members are destroyed only after this body, yet the font must be closed before TTF_Quit; hence
  // the explicit release.
  rendered_.clear();
  font_.reset();
  TTF_Quit();
}

const TextCanvas::Rendering& TextCanvas::Find(std::string_view text) {
  for (const Rendering& kept : rendered_) {
    if (kept.text == text) return kept;
  }
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string key(text);
  SdlSurface glyphs(TTF_RenderUTF8_Solid(font_.get(), key.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!glyphs) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
  return rendered_.emplace_back(Rendering{std::move(key), std::move(glyphs)});
}

void TextCanvas::TextOut(IndexedSurface& surface, int x, int y, std::string_view text) {
  TextOut(surface, x, y, text, surface.Bounds());
}

TextCanvas::Placed TextCanvas::Place(const IndexedSurface& surface, int x, int y,
                                     std::string_view text) {
  const Rendering& found = Find(text);
  if (text.empty()) return {&found.text, {}};
  const SDL_Surface& glyphs = *found.glyphs;
  return {&found.text,
          SurfaceRect{x, y, x + glyphs.w, y + glyphs.h}.Intersection(surface.Bounds())};
}

void TextCanvas::TextOut(IndexedSurface& surface, int x, int y, std::string_view text,
                         const SurfaceRect& clip) {
  if (text.empty()) return;
  const SDL_Surface& glyphs = *Find(text).glyphs;
  // A solid rendering is 8-bit: index 0 is the background, anything else the text colour.
  const SurfaceRect area = SurfaceRect{x, y, x + glyphs.w, y + glyphs.h}
                               .Intersection(surface.Bounds())
                               .Intersection(clip);
  const int x0 = area.left;
  const int y0 = area.top;
  const int x1 = area.right;
  const int y1 = area.bottom;
  for (int row = y0; row < y1; ++row) {
    // Back to the glyphs' own rows: with y = -3, surface row 0 reads glyph row 3. Rows are pitch
    // bytes apart, which can be more than the width.
    const auto* source = static_cast<const std::uint8_t*>(glyphs.pixels) + (row - y) * glyphs.pitch;
    std::uint8_t* dest = surface.Row(row);
    for (int col = x0; col < x1; ++col) {
      dest[col] = source[col - x] != 0 ? kTextIndex : kBoxIndex;
    }
  }
}

}  // namespace tornello
