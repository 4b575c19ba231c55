// What the desktop's media controls ask of the player.
#pragma once

#include <cstdint>
#include <string>

namespace tornello {

enum class MediaCommand { Play, Pause, PlayPause, Stop, Next, Previous, Quit };

// Every request a media control client can make, called on the bus's thread: each must only
// hand its request over to the program's own thread.
class MediaRequests {
 public:
  virtual ~MediaRequests() = default;
  virtual void Command(MediaCommand command) = 0;
  // The disc moved by offsetUs microseconds from where it stands (negative: back).
  virtual void Seek(std::int64_t offsetUs) = 0;
  // The disc to positionUs microseconds into track (as the disc numbers it), if that track is
  // the one the disc stands in.
  virtual void SetPosition(int track, std::int64_t positionUs) = 0;
  // A file:// or cdda:// URI, as the client sent it.
  virtual void OpenUri(const std::string& uri) = 0;
  virtual void Raise() = 0;
  // The disc's level, 0.0 (silent) to 1.0 (as the disc holds it).
  virtual void SetVolume(double volume) = 0;
};

}  // namespace tornello
