// A playback stream straight to a sound server that speaks PulseAudio's protocol (PulseAudio, or
// PipeWire's pipewire-pulse): 44,100 Hz stereo 16-bit, pulled from a fill function on the
// client library's thread, with the buffer length asked for, and a flush that drops what the
// server holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/handles/pulse_handles.h"

namespace tornello {

class PulseOutput {
 public:
  // Fills sampleFrames interleaved stereo frames; called with the output locked.
  using Fill = void (*)(void* userdata, std::int16_t* samples, int sampleFrames);

  // bufferFrames: the latency asked for, what the stream and the server's sink hold together,
  // 64 to 65,536 frames. nullptr when no server answers at once.
  static std::unique_ptr<PulseOutput> Open(const std::string& appName,
                                           const std::string& streamName, int bufferFrames,
                                           Fill fill, void* userdata);
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Holds off the fill function (not from inside it).
  void Lock();
  void Unlock();
  // Drops what the server holds and has not played yet; the stream goes on with what is filled
  // next.
  void Flush();
  // The server has gone away, or dropped the stream.
  bool Lost() const { return lost_.load(); }

 private:
  PulseOutput(Fill fill, void* userdata) : fill_(fill), userdata_(userdata) {}
  static void ContextState(pa_context* context, void* self);
  static void StreamState(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);

  Fill fill_;
  void* userdata_;
  std::atomic<bool> lost_{false};
  // The destructor stops the loop; then the stream goes, the context, and the loop last.
  PulseMainloop loop_;
  PulseContext context_;
  PulseStream stream_;
};

}  // namespace tornello
