/*
 * Compares an SDL window's pixels with a 640 x 480 frame by first turning the palette into the
 * window's own pixel format, then sampling one window pixel for each frame pixel.
 */
#include "tests/platform/window_pixels.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

namespace tornello::test {

int WindowMismatches(TDXDraw& display, const IndexedSurface& surface) {
  SDL_Surface* screen = SDL_GetWindowSurface(display.Window());
  if (screen == nullptr || screen->format->BytesPerPixel != 4) return -1;
  std::array<std::uint32_t, 256> expected{};
  for (int i = 0; i < 256; ++i) {
    const RgbQuad& c = display.Palette()[i];
    expected[static_cast<std::size_t>(i)] = SDL_MapRGB(screen->format, c.red, c.green, c.blue);
  }
  const FramePlacement place = FramePlacement::Fit(screen->w, screen->h, 640, 480);
  const int k = place.width / 640;
  int mismatches = 0;
  for (int y = 0; y < 480; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(screen->pixels) + (place.top + y * k) * screen->pitch);
    const std::uint8_t* indices = surface.Row(y);
    for (int x = 0; x < 640; ++x) {
      // Reads the top left pixel of each k x k block: at k = 2, frame column 3 is checked at
      // place.left + 6.
      mismatches += row[place.left + x * k] != expected[indices[x]];
    }
  }
  return mismatches;
}

}  // namespace tornello::test
