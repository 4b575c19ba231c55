// Owning handles for OpenAL devices, contexts, buffers and sources.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

inline void CloseAlcDevice(ALCdevice* device) { alcCloseDevice(device); }
inline void DestroyAlcContext(ALCcontext* context) {
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}
using AlcDevice = Handle<ALCdevice, CloseAlcDevice>;
using AlcContext = Handle<ALCcontext, DestroyAlcContext>;

// An OpenAL name (buffer or source), deleted with its owner. The context that made it must be
// current when the name is released.
template <void (*Delete)(ALsizei, const ALuint*)>
class AlName {
 public:
  AlName() = default;
  explicit AlName(ALuint name) : name_(name) {}
  AlName(AlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  AlName& operator=(AlName&& other) noexcept {
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  ~AlName() { Reset(); }

  ALuint Get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_ != 0) Delete(1, &name_);
    name_ = 0;
  }

 private:
  ALuint name_ = 0;
};

inline void DeleteAlBuffers(ALsizei n, const ALuint* names) { alDeleteBuffers(n, names); }
inline void DeleteAlSources(ALsizei n, const ALuint* names) { alDeleteSources(n, names); }
using AlBuffer = AlName<DeleteAlBuffers>;
using AlSource = AlName<DeleteAlSources>;

}  // namespace tornello
