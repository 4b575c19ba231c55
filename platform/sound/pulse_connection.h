// A connection to a sound server that speaks PulseAudio's protocol, with the client library's
// thread that runs every stream made on it. Kept open while no stream is, for it costs the
// server nothing then and spares a stream opened at a press the connection's round trips.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/handles/pulse_handles.h"

namespace tornello {

class PulseConnection {
 public:
  // appName: how the server's mixer names the program's streams, UTF-8. nullptr when no server
  // answers at once; none is started on the program's behalf.
  static std::unique_ptr<PulseConnection> Open(const std::string& appName);
  // Every stream made on it goes first.
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Holds off the client library's thread, and so every stream's fill function (not from that
  // thread). Every call on the loop or the context below is made with it held.
  void Lock();
  void Unlock();
  // The server has gone away: no stream can be made on it any more.
  bool Lost() const { return lost_.load(); }

  pa_threaded_mainloop* Loop() const { return loop_.get(); }
  pa_context* Context() const { return context_.get(); }

 private:
  PulseConnection() = default;
  static void ContextState(pa_context* context, void* self);

  std::atomic<bool> lost_{false};
  // The destructor stops the loop; then the context goes, and the loop last.
  PulseMainloop loop_;
  PulseContext context_;
};

}  // namespace tornello
