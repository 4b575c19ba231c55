// Drops files on an X window as a file manager does, through the XDND protocol: enter,
// position, the target's status, drop, the selection handed over as text/uri-list, finished.
// Usage: xdnd_drop WINDOW_ID PATH. Exits 0 when the target took the drop, 1 when it refused
// it or did not answer within five seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// main sets these before the first Send or NextEvent, which both rely on them.
Display* display;
Window source;
Window target;

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

// The first data word of each message names the source window, so the target knows whom to answer;
// the caller fills the other four.
void Send(const char* type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = Intern(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(source);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// The next event for the source window, or false after the deadline.
bool NextEvent(XEvent& event, std::chrono::steady_clock::time_point deadline) {
  // Xlib may already hold events it has read from the socket, which poll would not see, so the
  // queue is checked before each wait.
  while (!XPending(display)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond left rounds down to 0 and counts as expired.
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XNextEvent(display, &event);
  return true;
}

// "file:///a%20b" for "/a b".
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  // The path is escaped byte by byte, so a UTF-8 "é" becomes %C3%A9. The bytes are unsigned
  // because isalnum must not be given a negative value.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string("/-_.~").find(static_cast<char>(c)) != std::string::npos) {
      uri += static_cast<char>(c);
    } else {
      // Room for a percent sign, two hex digits and the terminator.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xdnd_drop WINDOW_ID PATH...\n");
    return 2;
  }
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xdnd_drop: no X display\n");
    return 2;
  }
  target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  std::string uris;
  // Paths are made absolute because a file URI has no working folder, and text/uri-list ends each
  // line with CR LF.
  for (int i = 2; i < argc; ++i)
    uris += FileUri(std::filesystem::absolute(argv[i]).string()) + "\r\n";
  // This window is never shown; it exists to own the selection and receive the target's messages.
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = Intern("XdndSelection");
  const Atom uriList = Intern("text/uri-list");
  // Ownership comes before the first message, so that a request for the data finds its owner.
  XSetSelectionOwner(display, selection, source, CurrentTime);

  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int x, y;
  Window child;
  // XDND positions are in root window coordinates, so the target's centre is converted.
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);

  constexpr long kVersion = 5;
  // The version sits in the top byte. The low bit is clear, which says that the types offered are
  // all listed in the message itself.
  Send("XdndEnter", kVersion << 24, static_cast<long>(uriList), 0, 0);
  // x goes in the upper 16 bits and y in the lower: (300, 200) is sent as 19661000.
  Send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime,
       static_cast<long>(Intern("XdndActionCopy")));

  // The one deadline covers the whole exchange, not each answer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent event;
  bool dropped = false;
  while (NextEvent(event, deadline)) {
    if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus")) {
      // A status that arrives after the drop is ignored, so the drop is not sent twice.
      if (dropped) continue;
      // The lowest bit says whether the target would accept the drop.
      if ((event.xclient.data.l[1] & 1) == 0) {
        std::fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
        Send("XdndLeave", 0, 0, 0, 0);
        return 1;
      }
      Send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      // None tells the requestor that the conversion failed; it is replaced only once the URI list
      // is written.
      reply.xselection.property = None;
      if (request.target == uriList) {
        XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()),
                        static_cast<int>(uris.size()));
        reply.xselection.property = request.property;
      }
      // The notice follows the property, so the data is in place when the requestor hears of it.
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage &&
               event.xclient.message_type == Intern("XdndFinished")) {
      return 0;
    }
  }
  std::fprintf(stderr, "xdnd_drop: no answer from the window\n");
  return 1;
}
