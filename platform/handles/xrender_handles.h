// Owning handles for libXrender: pictures over a drawable, freed on the connection they were
// made on.
#pragma once

#include <X11/extensions/Xrender.h>

#include "platform/handles/x11_handles.h"

namespace tornello {

inline void FreeXPicture(Display* display, Picture picture) {
  XRenderFreePicture(display, picture);
}
using XPicture = XResource<Picture, FreeXPicture>;

}  // namespace tornello
