// Desktop media control: the player offered on the session bus under the standard media player
// interface, so that media keys, the desktop's controls and command-line clients reach it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/media_command.h"

namespace tornello {

// What the desktop is told about the player; texts are UTF-8, empty where nothing is known.
struct NowPlaying {
  bool playing = false;
  int track = 0;                // as the disc numbers it; 0 without a disc
  std::int64_t lengthUs = 0;    // of the track, in microseconds
  std::int64_t positionUs = 0;  // into the track, in microseconds
  std::string title;            // the track's
  std::string album;            // the disc's title
  std::string artist;           // the track's performer, else the disc's

  friend bool operator==(const NowPlaying&, const NowPlaying&) = default;
};

class MediaControl {
 public:
  static constexpr const char* kBusName = "org.mpris.MediaPlayer2.tornello";

  // Connects on a thread of its own; `post` is called on that thread for every command a
  // client sends, and must only hand the command over to the program's own thread. Without a
  // session bus the thread ends at once and nothing is reported.
  MediaControl(std::string identity, std::string desktopEntry,
               std::function<void(MediaCommand)> post);
  ~MediaControl();
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;

  // The player's state now; clients are told when the status, the track or its titles change.
  void Publish(const NowPlaying& now);

 private:
  class Service;
  std::unique_ptr<Service> service_;
};

}  // namespace tornello
