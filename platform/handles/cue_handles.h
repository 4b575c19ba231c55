// Owning handles for libcue cue sheets.
// libcdio and libcue declare clashing names: never include this beside cdio_handles.h.
#pragma once

#include <libcue.h>

#include "platform/handles/handle.h"

namespace tornello {

inline void DeleteCueSheet(Cd* cd) { cd_delete(cd); }
using CueSheet = Handle<Cd, DeleteCueSheet>;

}  // namespace tornello
