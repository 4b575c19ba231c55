// Owning handles for libcue cue sheets and libsndfile audio files.
// libcdio and libcue declare clashing names: never include this beside cdio_handles.h.
#pragma once

#include <libcue.h>
#include <sndfile.h>

#include <memory>
#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

inline void DeleteCueSheet(Cd* cd) { cd_delete(cd); }
using CueSheet = Handle<Cd, DeleteCueSheet>;

inline void CloseSndfile(SNDFILE* file) { sf_close(file); }
using SndFile = Handle<SNDFILE, CloseSndfile>;

}  // namespace tornello
