// The program's own icon (a turntable seen from above, 64 x 64 pixels) on a window, for the
// window manager's task list and switcher.
#pragma once

#include <SDL2/SDL.h>

namespace tornello {

void SetWindowIcon(SDL_Window& window);

}  // namespace tornello
