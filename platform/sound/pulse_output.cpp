#include "platform/sound/pulse_output.h"

#include <algorithm>

#include "platform/cd/transport/audio_sink.h"

namespace tornello {

namespace {

// 16-bit stereo.
constexpr int kFrameBytes = 4;

bool Failed(pa_stream_state_t state) {
  return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

}  // namespace

void PulseOutput::StreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (Failed(pa_stream_get_state(stream))) output->lost_.store(true);
  pa_threaded_mainloop_signal(output->connection_.Loop(), 0);
}

void PulseOutput::Write(pa_stream* stream, std::size_t bytes, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (output->holdWrites_) return;
  while (bytes >= kFrameBytes) {
    void* data = nullptr;
    std::size_t size = bytes;
    if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) return;
    size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
    if (size == 0) {
      pa_stream_cancel_write(stream);
      return;
    }
    output->fill_(output->userdata_, static_cast<std::int16_t*>(data),
                  static_cast<int>(size / kFrameBytes));
    output->filled_ += static_cast<std::int64_t>(size / kFrameBytes);
    if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    bytes -= size;
  }
}

std::unique_ptr<PulseOutput> PulseOutput::Open(PulseConnection& connection,
                                               const std::string& streamName, int bufferFrames,
                                               Fill fill, void* userdata) {
  std::unique_ptr<PulseOutput> output(new PulseOutput(connection, fill, userdata));
  pa_threaded_mainloop* loop = connection.Loop();
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
  const pa_sample_spec format{PA_SAMPLE_S16LE, kCdSampleRate, 2};
  connection.Lock();
  output->refill_ = PulseDeferEvent(api->defer_new(api, &PulseOutput::Refill, output.get()),
                                    PulseDeferEventFree{api});
  api->defer_enable(output->refill_.get(), 0);
  output->stream_.reset(pa_stream_new(connection.Context(), streamName.c_str(), &format, nullptr));
  bool ready = static_cast<bool>(output->stream_) && !connection.Lost();
  if (ready) {
    pa_stream* stream = output->stream_.get();
    pa_stream_set_state_callback(stream, &PulseOutput::StreamState, output.get());
    pa_stream_set_write_callback(stream, &PulseOutput::Write, output.get());
    const auto bytes =
        static_cast<std::uint32_t>(std::clamp(bufferFrames, 64, 65536) * kFrameBytes);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytes;
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    ready = pa_stream_connect_playback(stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY,
                                       nullptr, nullptr) == 0;
    while (ready && pa_stream_get_state(stream) != PA_STREAM_READY) {
      if (Failed(pa_stream_get_state(stream))) {
        ready = false;
        break;
      }
      pa_threaded_mainloop_wait(loop);
    }
  }
  connection.Unlock();
  if (!ready) return nullptr;
  return output;
}

PulseOutput::~PulseOutput() {
  Lock();
  // The server's answer to the disconnect comes later, and would find the output gone.
  if (stream_) {
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
  }
  stream_.reset();
  refill_.reset();
  Unlock();
}

void PulseOutput::Refill(pa_mainloop_api* api, pa_defer_event* event, void* self) {
  api->defer_enable(event, 0);
  auto* output = static_cast<PulseOutput*>(self);
  pa_stream* stream = output->stream_.get();
  const std::size_t asked = pa_stream_writable_size(stream);
  if (asked != static_cast<std::size_t>(-1)) Write(stream, asked, self);
}

void PulseOutput::Answered(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->connection_.Loop(), 0);
}

void PulseOutput::Late(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->late_ = true;
  pa_threaded_mainloop_signal(output->connection_.Loop(), 0);
}

bool PulseOutput::Await(pa_operation* started) {
  const PulseOperation operation(started);
  if (!operation) return false;
  // A server that goes away cancels what it was asked, and the context's state wakes this.
  while (!late_ && pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
    pa_threaded_mainloop_wait(connection_.Loop());
  }
  // A late answer would call back into an output that may be gone by then.
  if (pa_operation_get_state(operation.get()) == PA_OPERATION_RUNNING) {
    pa_operation_cancel(operation.get());
  }
  return pa_operation_get_state(operation.get()) == PA_OPERATION_DONE;
}

std::optional<PulseOutput::Stretch> PulseOutput::Flush() {
  Lock();
  pa_stream* stream = stream_.get();
  // The flush drops everything after what the server has read, and it reads nothing more until
  // it is filled again: held off until its read index is known, that index is where the stream
  // was heard to, and what is filled next follows on from it.
  holdWrites_ = true;
  const std::int64_t end = filled_;
  late_ = false;
  const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(kAnswerLimit);
  PulseTimeEvent timer(
      pa_context_rttime_new(connection_.Context(),
                            pa_rtclock_now() + static_cast<pa_usec_t>(limit.count()),
                            &PulseOutput::Late, this),
      PulseTimeEventFree{pa_threaded_mainloop_get_api(connection_.Loop())});
  // A flush the server did not answer may still have dropped what it held: where the server's
  // count stands is asked for before this one.
  if (!leadKnown_ && Await(pa_stream_update_timing_info(stream, &PulseOutput::Answered, this))) {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (timing != nullptr && timing->write_index_corrupt == 0) {
      lead_ = end - timing->write_index / kFrameBytes;
      leadKnown_ = true;
    }
  }
  // Sent even when late, so that a server that goes on drops what it holds.
  bool answered = Await(pa_stream_flush(stream, &PulseOutput::Answered, this));
  answered = !late_ && Await(pa_stream_update_timing_info(stream, &PulseOutput::Answered, this)) &&
             answered;
  // Freed while the loop is locked.
  timer.reset();
  const pa_timing_info* timing = answered ? pa_stream_get_timing_info(stream) : nullptr;
  std::optional<Stretch> dropped;
  if (timing != nullptr && timing->read_index_corrupt == 0) {
    const std::int64_t heard = timing->read_index / kFrameBytes;
    if (leadKnown_) dropped = Stretch{std::min(heard + lead_, end), end};
    lead_ = end - heard;
    leadKnown_ = true;
  } else {
    leadKnown_ = false;
  }
  holdWrites_ = false;
  // What the server asked for meanwhile is filled on the loop's thread, as every fill is.
  pa_threaded_mainloop_get_api(connection_.Loop())->defer_enable(refill_.get(), 1);
  Unlock();
  return dropped;
}

void PulseOutput::SetName(const std::string& name) {
  Lock();
  const PulseOperation renaming(pa_stream_set_name(stream_.get(), name.c_str(), nullptr, nullptr));
  Unlock();
}

}  // namespace tornello
