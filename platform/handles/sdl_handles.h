// Owning handles for SDL and SDL_ttf objects.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

using SdlWindow = Handle<SDL_Window, SDL_DestroyWindow>;
using SdlSurface = Handle<SDL_Surface, SDL_FreeSurface>;
using SdlRwops = Handle<SDL_RWops, SDL_RWclose>;
using TtfFont = Handle<TTF_Font, TTF_CloseFont>;

// SDL subsystems started with SDL_InitSubSystem, quit again by their owner.
class SdlSubsystem : public ValueHandle<Uint32, 0, SDL_QuitSubSystem> {
 public:
  SdlSubsystem() = default;
  // Check Started(): SDL may refuse (SDL_GetError says why).
  explicit SdlSubsystem(Uint32 flags) : ValueHandle(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}

  bool Started() const { return static_cast<bool>(*this); }
};

// An audio device opened with SDL_OpenAudioDevice (0 is none); closing it waits until its
// callback has returned.
using SdlAudioDevice = ValueHandle<SDL_AudioDeviceID, 0, SDL_CloseAudioDevice>;

}  // namespace tornello
