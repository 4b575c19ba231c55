#include "platform/video/window_title.h"

#include <SDL2/SDL_syswm.h>

namespace tornello {

void SetWindowTitle(SDL_Window& window, const std::string& title) {
  SDL_SetWindowTitle(&window, title.c_str());
  // SDL converts the title through the locale, which fails for anything but ASCII when the
  // locale is not UTF-8: the window manager's UTF-8 name is set here directly.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  const int length = static_cast<int>(title.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, name, False), utf8, 8,
                    PropModeReplace, bytes, length);
  }
  XFlush(display);
}

}  // namespace tornello
