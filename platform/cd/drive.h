// A drive back end: what is in the drive, and the disc's audio read as 16-bit stereo samples.
// One drive thread calls it after opening; nothing here is called from two threads at once.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cd/disc/disc_toc.h"

namespace tornello {

enum class DriveState { Open, NotReady, Ready };

struct DriveReport {
  DriveState state = DriveState::NotReady;
  // The disc in the drive when Ready; the same object until the disc changes.
  std::shared_ptr<const DiscToc> toc;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // How often the drive wants Poll() asked, in milliseconds; 0 when its disc cannot change.
  virtual int PollIntervalMs() const = 0;
  // Tray and disc state now; re-reads the table of contents when the disc has changed.
  virtual DriveReport Poll() = 0;
  // Reads `count` frames from `address` on into `samples` (count * 1176 samples, left and
  // right interleaved, host byte order). What cannot be read is silence: never noise.
  virtual void Read(std::int32_t address, int count, std::int16_t* samples) = 0;
};

}  // namespace tornello
