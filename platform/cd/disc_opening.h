// Opens a drive or disc image on a thread of its own, so that the user interface never waits on
// a slow drive or on a sound file counted to learn its length: the latest opening asked wins.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cd/transport/read_ahead.h"

namespace tornello {

// The drive or image that disc names (as OpenDrive takes it), polled once, its thread not yet
// started. Throws std::runtime_error whose text names the device or file and what failed
// ("原因不明のｴﾗｰ" when nothing says).
std::shared_ptr<ReadAhead> OpenReader(const std::string& disc);

class DiscOpening final {
 public:
  DiscOpening() = default;
  // Abandons an opening under way, as Abandon does.
  ~DiscOpening();
  DiscOpening(const DiscOpening&) = delete;
  DiscOpening& operator=(const DiscOpening&) = delete;

  // What an opening ended with: the drive or image polled once (its thread not yet started),
  // or the text of what failed, never empty.
  struct Outcome {
    std::string disc;
    std::shared_ptr<ReadAhead> reader;
    std::string error;
  };

  // Opens disc (as OpenDrive takes it) on a new thread and returns at once; an opening still
  // under way is abandoned. ended is called once, from that thread, when the opening has ended,
  // unless it was abandoned first; it must not call back into this object.
  void Begin(const std::string& disc, std::function<void()> ended);
  // The latest opening's outcome, once, after it has ended; nothing while it is under way, after
  // it was taken, or when it was abandoned.
  std::optional<Outcome> Take();
  // Nothing of the opening under way is ever taken or reported. Its thread is not waited for:
  // stuck in a drive call, it ends by itself when the drive answers, or with the process.
  void Abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> latest_;
};

}  // namespace tornello
