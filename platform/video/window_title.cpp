#include "platform/video/window_title.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <optional>

namespace tornello {

namespace {

// The title in ISO-8859-1, as a STRING property holds it; nullopt when a character lies beyond
// it, or for a control character other than tab and newline, or broken UTF-8.
std::optional<std::string> Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    unsigned code = byte;
    if (byte >= 0x80) {
      if ((byte & 0xE0) != 0xC0 || i + 1 >= utf8.size()) return std::nullopt;
      const auto next = static_cast<unsigned char>(utf8[++i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
      if (code < 0x80 || code > 0xFF) return std::nullopt;
    }
    if ((code < 0x20 && code != '\t' && code != '\n') || (code >= 0x7F && code < 0xA0))
      return std::nullopt;
    out += static_cast<char>(code);
  }
  return out;
}

// WM_NAME and WM_ICON_NAME as the X convention has them: STRING (ISO-8859-1) where the title
// fits, else COMPOUND_TEXT; UTF8_STRING only where Xlib cannot encode the title at all.
void SetLegacyNames(Display* display, Window window, const std::string& title) {
  XTextProperty property{};
  if (const std::optional<std::string> latin1 = Latin1(title)) {
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(latin1->data()));
    property.encoding = XA_STRING;
    property.format = 8;
    property.nitems = latin1->size();
    XSetWMName(display, window, &property);
    XSetWMIconName(display, window, &property);
    return;
  }
  char* list[] = {const_cast<char*>(title.c_str())};
  const bool made =
      Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) == Success;
  if (!made) {
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(title.data()));
    property.encoding = XInternAtom(display, "UTF8_STRING", False);
    property.format = 8;
    property.nitems = title.size();
  }
  XSetWMName(display, window, &property);
  XSetWMIconName(display, window, &property);
  if (made) XFree(property.value);
}

}  // namespace

void SetWindowTitle(SDL_Window& window, const std::string& title) {
  SDL_SetWindowTitle(&window, title.c_str());
  // SDL converts the title through the locale, which fails for anything but ASCII when the
  // locale is not UTF-8, and marks UTF-8 bytes as Latin-1: the names are set here directly.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window id = info.info.x11.window;
  SetLegacyNames(display, id, title);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  const int length = static_cast<int>(title.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(display, id, XInternAtom(display, name, False), utf8, 8, PropModeReplace, bytes,
                    length);
  }
  XFlush(display);
}

}  // namespace tornello
