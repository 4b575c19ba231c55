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
class SdlSubsystem {
 public:
  SdlSubsystem() = default;
  // Check Started(): SDL may refuse (SDL_GetError says why).
  explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  SdlSubsystem(SdlSubsystem&& other) noexcept : flags_(std::exchange(other.flags_, 0)) {}
  SdlSubsystem& operator=(SdlSubsystem&& other) noexcept {
    if (this != &other) {
      Reset();
      flags_ = std::exchange(other.flags_, 0);
    }
    return *this;
  }
  ~SdlSubsystem() { Reset(); }

  bool Started() const { return flags_ != 0; }
  void Reset() {
    if (flags_ != 0) SDL_QuitSubSystem(flags_);
    flags_ = 0;
  }

 private:
  Uint32 flags_ = 0;
};

// An audio device opened with SDL_OpenAudioDevice (0 is none); closing it waits until its
// callback has returned.
class SdlAudioDevice {
 public:
  SdlAudioDevice() = default;
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  SdlAudioDevice(SdlAudioDevice&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SdlAudioDevice& operator=(SdlAudioDevice&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SdlAudioDevice() { Reset(); }

  SDL_AudioDeviceID Get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace tornello
