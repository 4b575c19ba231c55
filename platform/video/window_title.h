// A window's title as the window manager shows it, in UTF-8 whatever the program's locale.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace tornello {

// title: UTF-8 text.
void SetWindowTitle(SDL_Window& window, const std::string& title);

}  // namespace tornello
