// Owning handles for SDL and SDL_ttf objects.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

using SdlWindow = Handle<SDL_Window, SDL_DestroyWindow>;
using SdlRenderer = Handle<SDL_Renderer, SDL_DestroyRenderer>;
using SdlTexture = Handle<SDL_Texture, SDL_DestroyTexture>;
using SdlSurface = Handle<SDL_Surface, SDL_FreeSurface>;
using SdlRwops = Handle<SDL_RWops, SDL_RWclose>;
using TtfFont = Handle<TTF_Font, TTF_CloseFont>;

}  // namespace tornello
