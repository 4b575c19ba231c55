// Holding off the desktop's idle suspend while the disc plays, through the desktop portal's
// inhibit interface on the session bus. Used on the media control's thread only.
#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <optional>
#include <string>

namespace tornello {

class SuspendInhibit {
 public:
  // connection must outlive this object; every call is made on the caller's thread.
  explicit SuspendInhibit(sdbus::IConnection& connection) : connection_(connection) {}
  ~SuspendInhibit() { Release(); }
  SuspendInhibit(const SuspendInhibit&) = delete;
  SuspendInhibit& operator=(const SuspendInhibit&) = delete;

  // Asks for the inhibit once; without a portal nothing is held and nothing is said.
  void Hold(const std::string& reason);
  // Gives the inhibit back, if one is held.
  void Release();

 private:
  sdbus::IConnection& connection_;
  std::optional<sdbus::ObjectPath> request_;
};

}  // namespace tornello
