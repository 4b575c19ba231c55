// The frames kept in the X server: two pixmaps, one for each of the two surfaces the display
// alternates between, filled through the program's own MIT-SHM image with only what was drawn
// again, and copied by the server onto the window, scaled by a whole factor and centred on
// black. Where the server has RENDER the pixmaps keep the frame's own size and the server
// scales on the way to the window. For SDL windows on X11 only.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/color_table.h"
#include "platform/indexed_surface.h"

namespace tornello {

class ServerFrames {
 public:
  // nullptr unless the window is on an X server that shares memory with the program and shows
  // 24-bit true colour in 32-bit pixels. frameWidth, frameHeight: of the surfaces, 1 or more.
  static std::unique_ptr<ServerFrames> Open(SDL_Window& window, int frameWidth, int frameHeight);
  ~ServerFrames();
  ServerFrames(const ServerFrames&) = delete;
  ServerFrames& operator=(const ServerFrames&) = delete;

  // Whether a window of this size (in window pixels) shows the frame at a whole factor of at
  // least 1, as this path does.
  bool Fits(int windowWidth, int windowHeight) const;
  // Follows the window's size and the palette; false when either changed: the window needs
  // the whole frame. A new palette or scale leaves neither pixmap holding anything until a
  // whole frame comes. palette: nullptr when it is the one given last, as it is every tick but
  // after a change (a 1 KB compare a tick spared); the first call gives one.
  bool Prepare(int windowWidth, int windowHeight, const ColorTable* palette);
  // Forgets what the pixmaps hold (their surfaces were drawn without them).
  void Forget();
  // Whether pixmap slot (0 or 1) holds what its surface held when last sent.
  bool Holds(int slot) const;
  // Brings pixmap slot (0 or 1) and the window to surface: uploaded, areas of the surface
  // (frame pixels) the pixmap takes; drawn, areas drawn again since the slot was last sent;
  // shown, the areas the window takes; border: the black around the frame too. Waits for the
  // server to finish with the staging image first, and flushes at the end, without waiting.
  void Send(int slot, const IndexedSurface& surface, const std::vector<SurfaceRect>& uploaded,
            const std::vector<SurfaceRect>& drawn, const std::vector<SurfaceRect>& shown,
            bool border);

 private:
  struct Connection;
  explicit ServerFrames(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> x_;
};

}  // namespace tornello
