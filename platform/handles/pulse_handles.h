// Owning handles for PulseAudio's client library: the threaded main loop, a context, a stream.
#pragma once

#include <pulse/pulseaudio.h>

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

}  // namespace tornello
