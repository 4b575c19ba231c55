// Owning handles for libsndfile sound files.
#pragma once

#include <sndfile.h>

#include "platform/handles/handle.h"

namespace tornello {

inline void CloseSndfile(SNDFILE* file) { sf_close(file); }
using SndFile = Handle<SNDFILE, CloseSndfile>;

}  // namespace tornello
