// Playback streams straight to a sound server that speaks PulseAudio's protocol (PulseAudio, or
// PipeWire's pipewire-pulse): a connection the streams share (the client library's thread and
// a context), and on it streams of 44,100 Hz stereo 16-bit, each pulled from a fill function
// on that thread, with the buffer length asked for, and a flush that drops what the server
// holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/handles/pulse_handles.h"

namespace tornello {

// Without a stream a connection wakes neither the server nor the program: a stream made on
// one that is already there is heard sooner.
class PulseConnection {
 public:
  // nullptr when no server answers at once.
  static std::shared_ptr<PulseConnection> Open(const std::string& appName);
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Holds off every fill function on it (not from inside one); nests.
  void Lock();
  void Unlock();
  // The server has gone away.
  bool Lost() const { return lost_.load(); }

 private:
  friend class PulseOutput;
  PulseConnection() = default;
  static void ContextState(pa_context* context, void* self);

  std::atomic<bool> lost_{false};
  // The destructor stops the loop; then the context goes, and the loop last.
  PulseMainloop loop_;
  PulseContext context_;
};

class PulseOutput {
 public:
  // Fills sampleFrames interleaved stereo frames; called with the connection locked.
  using Fill = void (*)(void* userdata, std::int16_t* samples, int sampleFrames);

  // bufferFrames: the latency asked for, what the stream and the server's sink hold together,
  // 64 to 65,536 frames. nullptr when the server refuses the stream or the connection is lost.
  static std::unique_ptr<PulseOutput> Open(std::shared_ptr<PulseConnection> connection,
                                           const std::string& streamName, int bufferFrames,
                                           Fill fill, void* userdata);
  // Leaves the server at once: nothing it holds is played out.
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Holds off the fill function (not from inside it).
  void Lock() { connection_->Lock(); }
  void Unlock() { connection_->Unlock(); }
  // Drops what the server holds and has not played yet; the stream goes on with what is filled
  // next.
  void Flush();
  // The server has gone away, or dropped the stream.
  bool Lost() const { return lost_.load() || connection_->Lost(); }

 private:
  PulseOutput(std::shared_ptr<PulseConnection> connection, Fill fill, void* userdata)
      : connection_(std::move(connection)), fill_(fill), userdata_(userdata) {}
  static void StreamState(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);

  std::shared_ptr<PulseConnection> connection_;
  Fill fill_;
  void* userdata_;
  std::atomic<bool> lost_{false};
  PulseStream stream_;
};

}  // namespace tornello
