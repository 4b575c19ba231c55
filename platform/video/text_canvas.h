// Text on the 8-bit back surface: the embedded DejaVu Sans at 8 pt and 96 dpi (11 pixels),
// unsmoothed, white (palette index 255) on an opaque black box (index 0).
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/handles/sdl_handles.h"
#include "platform/indexed_surface.h"

namespace tornello {

class TextCanvas {
 public:
  static constexpr std::uint8_t kTextIndex = 255;
  static constexpr std::uint8_t kBoxIndex = 0;

  // Throws std::runtime_error when the font cannot be opened.
  TextCanvas();
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  // Top-left corner of the text's box at (x, y); the parts off the surface, or outside clip, are
  // cut away.
  void TextOut(IndexedSurface& surface, int x, int y, std::string_view text);
  void TextOut(IndexedSurface& surface, int x, int y, std::string_view text,
               const SurfaceRect& clip);
  struct Placed {
    // The same text, kept by the canvas for as long as it lives.
    const std::string* kept;
    // The pixels of surface that the text's box covers.
    SurfaceRect bounds;
  };
  // One look-up for both: the frame places its lines every tick.
  Placed Place(const IndexedSurface& surface, int x, int y, std::string_view text);

 private:
  struct Rendering {
    std::string text;
    SdlSurface glyphs;
  };
  // The text's rendering, made on first use and kept.
  const Rendering& Find(std::string_view text);

  TtfFont font_;
  // The frame repeats the same two lines every tick; render each once. A scan of the few
  // texts side by side, where a hash table's code, buckets and nodes were cold every tick at
  // rest. A deque: the texts keep their place as others join.
  std::deque<Rendering> rendered_;
};

}  // namespace tornello
