// Desktop media control: the player offered on the session bus under the standard media player
// interface, so that media keys, the desktop's controls and command-line clients reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  bool paused = false;          // not playing, stopped by a pause: the place is kept

  friend bool operator==(const NowPlaying&, const NowPlaying&) = default;
};

class MediaControl {
 public:
  static constexpr const char* kBusName = "org.mpris.MediaPlayer2.tornello";

  static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
  static constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
  static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

  // Connects on a thread of its own, on which requests hears every request a client sends;
  // it must outlive this. mimeTypes: what OpenUri takes, as the desktop entry lists them.
  // Without a session bus the thread ends at once and nothing is reported.
  MediaControl(std::string identity, std::string desktopEntry, std::vector<std::string> mimeTypes,
               MediaRequests& requests);
  ~MediaControl();
  MediaControl(const MediaControl&) = delete;
  MediaControl& operator=(const MediaControl&) = delete;

  // The player's state now; clients are told when the status, the track or its titles change.
  void Publish(const NowPlaying& now);
  // The disc jumped to positionUs microseconds into its track (after a seek): clients are told.
  // Publish the new place first, so that the position they then read agrees.
  void Seeked(std::int64_t positionUs);

 private:
  class Service;
  std::unique_ptr<Service> service_;
};

}  // namespace tornello
