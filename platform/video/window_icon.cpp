#include "platform/video/window_icon.h"

#include <cmath>

#include "assets/embedded_assets.h"
#include "platform/handles/sdl_handles.h"

namespace tornello {

void SetWindowIcon(SDL_Window& window) {
  // Drawn at build time: blue, green, red and alpha bytes, rows top down.
  const auto pixels = EmbeddedFile("window_icon.bgra");
  const int size = static_cast<int>(std::lround(std::sqrt(pixels.size() / 4)));
  if (size == 0 || static_cast<std::size_t>(size) * size * 4 != pixels.size()) return;
  // SDL only reads the pixels, for all that its signature asks for writable ones.
  const SdlSurface icon(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::byte*>(pixels.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_BGRA32));
  if (icon) SDL_SetWindowIcon(&window, icon.get());
}

}  // namespace tornello
