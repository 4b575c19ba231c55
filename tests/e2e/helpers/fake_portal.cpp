// A stand-in for the desktop portal's inhibit interface on a test's session bus: answers
// Inhibit with a request object of its own, which answers Close. Each call is also printed on
// standard output ("inhibit FLAGS REASON", "close PATH"), for the test to read beside
// dbus-monitor. Runs until killed.
#include <sdbus-c++/sdbus-c++.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr const char* kRequestPath = "/org/freedesktop/portal/desktop/request/test/inhibit";

}  // namespace

int main() {
  auto connection = sdbus::createSessionBusConnection("org.freedesktop.portal.Desktop");
  auto portal = sdbus::createObject(*connection, "/org/freedesktop/portal/desktop");
  std::unique_ptr<sdbus::IObject> request;
  portal->registerMethod("Inhibit")
      .onInterface("org.freedesktop.portal.Inhibit")
      .implementedAs([&](const std::string&, std::uint32_t flags,
                         const std::map<std::string, sdbus::Variant>& options) {
        const auto reason = options.find("reason");
        std::cout << "inhibit " << flags << ' '
                  << (reason != options.end() ? reason->second.get<std::string>() : "")
                  << std::endl;
        request = sdbus::createObject(*connection, kRequestPath);
        request->registerMethod("Close")
            .onInterface("org.freedesktop.portal.Request")
            .implementedAs([&] { std::cout << "close " << kRequestPath << std::endl; });
        request->finishRegistration();
        return sdbus::ObjectPath(kRequestPath);
      });
  portal->finishRegistration();
  connection->enterEventLoop();
}
