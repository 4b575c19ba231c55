#include "platform/desktop/suspend_inhibit.h"

#include <chrono>
#include <map>

namespace tornello {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// The portal's inhibit flag for suspending the session.
constexpr std::uint32_t kSuspend = 4;
// A portal that does not answer soon is taken as none.
constexpr auto kTimeout = std::chrono::seconds(2);

}  // namespace

void SuspendInhibit::Hold(const std::string& reason) {
  if (request_) return;
  try {
    const auto portal = sdbus::createProxy(connection_, kPortal, kPortalPath);
    const std::map<std::string, sdbus::Variant> options{{"reason", sdbus::Variant(reason)}};
    sdbus::ObjectPath request;
    portal->callMethod("Inhibit")
        .onInterface("org.freedesktop.portal.Inhibit")
        .withTimeout(kTimeout)
        .withArguments(std::string(), kSuspend, options)
        .storeResultsTo(request);
    request_ = std::move(request);
  } catch (const sdbus::Error&) {
    // No portal on this desktop: suspend stays as the desktop has it.
  }
}

void SuspendInhibit::Release() {
  if (!request_) return;
  const sdbus::ObjectPath request = std::move(*request_);
  request_.reset();
  try {
    sdbus::createProxy(connection_, kPortal, request)
        ->callMethod("Close")
        .onInterface("org.freedesktop.portal.Request")
        .withTimeout(kTimeout);
  } catch (const sdbus::Error&) {
    // The portal went away, and the inhibit with it.
  }
}

}  // namespace tornello
