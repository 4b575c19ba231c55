// Owning handles for SDL and SDL_ttf objects, and for an SDL event watch.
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

// An event watch (SDL_AddEventWatch): the filter hears every event pushed, on the pushing thread,
// until the owner goes. SDL_Quit drops every watch itself, so none is removed after it.
class SdlEventWatch {
 public:
  SdlEventWatch() = default;
  SdlEventWatch(SDL_EventFilter filter, void* userdata) : filter_(filter), userdata_(userdata) {
    SDL_AddEventWatch(filter_, userdata_);
  }
  ~SdlEventWatch() {
    if (filter_ != nullptr && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
      SDL_DelEventWatch(filter_, userdata_);
    }
  }
  SdlEventWatch(SdlEventWatch&& other) noexcept
      : filter_(std::exchange(other.filter_, nullptr)), userdata_(other.userdata_) {}
  SdlEventWatch& operator=(SdlEventWatch&& other) noexcept {
    std::swap(filter_, other.filter_);
    std::swap(userdata_, other.userdata_);
    return *this;
  }

 private:
  SDL_EventFilter filter_ = nullptr;
  void* userdata_ = nullptr;
};

}  // namespace tornello
