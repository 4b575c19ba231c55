// A playback stream straight to a sound server that speaks PulseAudio's protocol (PulseAudio, or
// PipeWire's pipewire-pulse), made on a connection to it: 44,100 Hz stereo 16-bit, pulled from a
// fill function on the connection's thread, with the buffer length asked for, and a flush that
// drops what the server holds, waiting at most a second for its answers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/handles/pulse_handles.h"
#include "platform/sound/pulse_connection.h"

namespace tornello {

class PulseOutput {
 public:
  // Fills sampleFrames interleaved stereo frames; called with the output locked.
  using Fill = void (*)(void* userdata, std::int16_t* samples, int sampleFrames);

  // bufferFrames: the latency asked for, what the stream and the server's sink hold together,
  // 64 to 65,536 frames. nullptr when the server refuses the stream or has gone. The connection
  // outlives the output.
  static std::unique_ptr<PulseOutput> Open(PulseConnection& connection,
                                           const std::string& streamName, int bufferFrames,
                                           Fill fill, void* userdata);
  // Nothing of the output is called once this returns; the connection goes on.
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Holds off the fill function (not from inside it): the connection's lock.
  void Lock() { connection_.Lock(); }
  void Unlock() { connection_.Unlock(); }
  // A stretch of the frames handed to the fill function since the stream opened, counted from
  // 0: `from` up to (not including) `to`.
  struct Stretch {
    std::int64_t from = 0;
    std::int64_t to = 0;
  };
  // How long a flush waits for the server's answers: one that has stopped (a stopped process, a
  // hung one) would otherwise hold the caller until the client library's own 30 s limit.
  static constexpr std::chrono::milliseconds kAnswerLimit{1000};
  // Drops what the server holds and has not played yet; the stream goes on with what is filled
  // next. Waits for the server's answers, kAnswerLimit at most, and returns the stretch dropped,
  // never to be heard (none when the server could not tell within that time).
  std::optional<Stretch> Flush();
  // Renames the stream, as the server's mixer shows it. UTF-8.
  void SetName(const std::string& name);
  // The server has gone away, or dropped the stream.
  bool Lost() const { return lost_.load() || connection_.Lost(); }

 private:
  PulseOutput(PulseConnection& connection, Fill fill, void* userdata)
      : connection_(connection), fill_(fill), userdata_(userdata) {}
  static void StreamState(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);
  static void Answered(pa_stream* stream, int success, void* self);
  static void Refill(pa_mainloop_api* api, pa_defer_event* event, void* self);
  static void Late(pa_mainloop_api* api, pa_time_event* event, const timeval* at, void* self);
  // Waits, with the loop locked, until the server has answered or late_ is set; false when it
  // did not answer, and then what was asked is cancelled, so that no answer comes after.
  bool Await(pa_operation* started);

  PulseConnection& connection_;
  Fill fill_;
  void* userdata_;
  std::atomic<bool> lost_{false};
  // Under the loop's lock: the frames handed to fill_ so far, and how far that count runs ahead
  // of the server's count of the stream's frames (which a flush sets back).
  std::int64_t filled_ = 0;
  std::int64_t lead_ = 0;
  // False after a flush that learnt nothing: the server may have dropped what it held or not.
  bool leadKnown_ = true;
  // While a flush waits for the server's read index: what it asks for is filled after.
  bool holdWrites_ = false;
  // Set when a flush's time for the server's answers has run out.
  bool late_ = false;
  // Made and freed with the connection locked.
  PulseStream stream_;
  // Fills what the server asked for while a flush held the writes off.
  PulseDeferEvent refill_{nullptr, PulseDeferEventFree{nullptr}};
};

}  // namespace tornello
