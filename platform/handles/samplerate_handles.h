// Owning handles for libsamplerate converters.
#pragma once

#include <samplerate.h>

#include "platform/handles/handle.h"

namespace tornello {

inline void DeleteResampler(SRC_STATE* state) { src_delete(state); }
using Resampler = Handle<SRC_STATE, DeleteResampler>;

}  // namespace tornello
