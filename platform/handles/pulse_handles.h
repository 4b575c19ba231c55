// Owning handles for PulseAudio's client library: the threaded main loop, a context, a stream, an
// operation, a time event, a deferred event.
#pragma once

#include <pulse/pulseaudio.h>

#include <memory>

#include "platform/handles/handle.h"

namespace tornello {

inline void FreePulseMainloop(pa_threaded_mainloop* loop) {
  pa_threaded_mainloop_stop(loop);
  pa_threaded_mainloop_free(loop);
}
inline void ReleasePulseContext(pa_context* context) {
  pa_context_disconnect(context);
  pa_context_unref(context);
}
inline void ReleasePulseStream(pa_stream* stream) {
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
}
// A loop is stopped before the context and the streams it runs are released, and freed after.
using PulseMainloop = Handle<pa_threaded_mainloop, FreePulseMainloop>;
using PulseContext = Handle<pa_context, ReleasePulseContext>;
using PulseStream = Handle<pa_stream, ReleasePulseStream>;
using PulseOperation = Handle<pa_operation, pa_operation_unref>;
// A time event, freed through the api of the loop that runs it, with that loop locked.
struct PulseTimeEventFree {
  pa_mainloop_api* api;
  void operator()(pa_time_event* event) const { api->time_free(event); }
};
using PulseTimeEvent = std::unique_ptr<pa_time_event, PulseTimeEventFree>;
// A deferred event, the same way.
struct PulseDeferEventFree {
  pa_mainloop_api* api;
  void operator()(pa_defer_event* event) const { api->defer_free(event); }
};
using PulseDeferEvent = std::unique_ptr<pa_defer_event, PulseDeferEventFree>;

}  // namespace tornello
