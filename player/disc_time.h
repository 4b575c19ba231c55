// Track and time for the panel, worked out from the CD device in one of the four time modes.
#pragma once

#include <cstdint>

#include "platform/cd_audio.h"

namespace tornello {

struct DiscTime {
  // The track of the position, 1 for the first.
  int Track = 0;
  // Whole minutes and seconds, frames dropped. A remaining time past its end comes out zero or
  // negative in both (quotient and remainder truncate toward zero).
  int Minutes = 0;
  int Seconds = 0;

  friend bool operator==(const DiscTime&, const DiscTime&) = default;
};

// Sets the time format before each query: TMSF for the track and the time in it, then MSF for
// the track length or the disc position and length the other modes need. The disc modes count
// from discStart, the disc's start in milliseconds as the device reports it, so they run from
// 0:00 to the disc's length; a position before the start counts as the start.
DiscTime ReadDiscTime(CdAudio& cd, bool TotalMode, bool RemainMode, std::int32_t discStart);

// Bytes of the packed MSF and TMSF formats, byte 0 the lowest.
constexpr int PackedByte(std::uint32_t packed, int index) {
  return static_cast<int>((packed >> (8 * index)) & 0xFF);
}

}  // namespace tornello
