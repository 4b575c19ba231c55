// Owning handles for OpenAL devices, contexts, buffers and sources: the tests' reference mixer,
// OpenAL Soft's loopback, which the program itself does not link.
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

// OpenAL names of buffers and sources, deleted with their owner (0 is none). The context that
// made a name must be current when it is released.
inline void DeleteAlBuffer(ALuint name) { alDeleteBuffers(1, &name); }
inline void DeleteAlSource(ALuint name) { alDeleteSources(1, &name); }
using AlBuffer = ValueHandle<ALuint, 0, DeleteAlBuffer>;
using AlSource = ValueHandle<ALuint, 0, DeleteAlSource>;

}  // namespace tornello
