// Owning handles for libdiscid's disc objects.
#pragma once

#include <discid/discid.h>

#include "platform/handles/handle.h"

namespace tornello {

inline void FreeDiscId(DiscId* disc) { discid_free(disc); }
using DiscIdHandle = Handle<DiscId, FreeDiscId>;

}  // namespace tornello
