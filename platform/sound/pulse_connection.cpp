/*
 * Connects to a PulseAudio server on a threaded main loop and waits until the connection is ready
 * or has failed. The state callback runs on the loop's thread, notes a loss in lost_ and wakes the
 * waiting Open.
 */
#include "platform/sound/pulse_connection.h"

namespace tornello {

namespace {

bool Failed(pa_context_state_t state) {
  return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

void PulseConnection::ContextState(pa_context* context, void* self) {
  auto* connection = static_cast<PulseConnection*>(self);
  if (Failed(pa_context_get_state(context))) connection->lost_.store(true);
  pa_threaded_mainloop_signal(connection->loop_.get(), 0);
}

std::unique_ptr<PulseConnection> PulseConnection::Open(const std::string& appName) {
  std::unique_ptr<PulseConnection> connection(new PulseConnection());
  connection->loop_.reset(pa_threaded_mainloop_new());
  if (!connection->loop_) return nullptr;
  pa_threaded_mainloop* loop = connection->loop_.get();
  connection->context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop), appName.c_str()));
  if (!connection->context_) return nullptr;
  pa_context* context = connection->context_.get();
  pa_context_set_state_callback(context, &PulseConnection::ContextState, connection.get());
  // Without a running server this fails instead of starting one.
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
  // Locked before the loop starts, so that no state change slips in between the check and the
  // wait; the wait lets go of the lock while it sleeps.
  pa_threaded_mainloop_lock(loop);
  bool ready = pa_threaded_mainloop_start(loop) == 0;
  while (ready && pa_context_get_state(context) != PA_CONTEXT_READY) {
    if (Failed(pa_context_get_state(context))) {
      ready = false;
      break;
    }
    pa_threaded_mainloop_wait(loop);
  }
  pa_threaded_mainloop_unlock(loop);
  // Unlocked by now, as the destructor this return runs stops the loop, which must not be done
  // with the lock held.
  if (!ready) return nullptr;
  return connection;
}

PulseConnection::~PulseConnection() {
  // Joins the loop's thread, so no callback runs there afterwards.
  if (loop_) pa_threaded_mainloop_stop(loop_.get());
  // The disconnect tells the state on this thread, to an object half gone.
  if (context_) pa_context_set_state_callback(context_.get(), nullptr, nullptr);
}

void PulseConnection::Lock() { pa_threaded_mainloop_lock(loop_.get()); }

void PulseConnection::Unlock() { pa_threaded_mainloop_unlock(loop_.get()); }

}  // namespace tornello
