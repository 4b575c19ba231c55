// The CD audio component as the player drives it: status queries and transport commands on one
// drive. Addresses are CD frames (75 a second); positions and lengths answer in the time format
// set last, packed as milliseconds, MSF (minute, second, frame in bytes 0..2) or TMSF (track,
// then minute, second, frame relative to the track's start, in bytes 0..3). Track 1 of a
// standard disc starts at 00:02:00. Commands that cannot be carried out (no disc, an address
// off the disc) change nothing and report nothing; queries without a disc answer 0.
#pragma once

#include <cstdint>

namespace tornello {

// CD addresses count frames, 75 a second.
inline constexpr std::int32_t kFramesPerSecond = 75;

enum class CdMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

enum class TimeFormat : int { Milliseconds = 0, Msf = 2, Tmsf = 10 };

class CdAudio {
 public:
  virtual ~CdAudio() = default;

  virtual CdMode Mode() = 0;
  virtual void SetTimeFormat(TimeFormat format) = 0;

  // Where the disc stands (the frame being heard while playing), in the current format.
  virtual std::uint32_t Position() = 0;
  // Where the disc starts: its first audio track's start, in the current format.
  virtual std::uint32_t StartPosition() = 0;
  // Durations: a count in milliseconds, packed as MSF in the MSF and TMSF formats. The disc
  // runs from its first audio track's start to its last audio track's end.
  virtual std::uint32_t Length() = 0;
  virtual std::uint32_t TrackLength(int track) = 0;

  // Play from the current position to the end of the disc. A position at the end of the disc
  // first returns to its start.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Seek to the start of the disc; always waits until the drive is there.
  virtual void Rewind() = 0;
  // Start of the next track (the last track restarts itself), playing on if it was playing.
  virtual void Next() = 0;
  // Start of the current track, or of the previous one within the first second of a track.
  virtual void Previous() = 0;
  // The next play, stop or track seek returns at once and clears this setting.
  virtual void SetNoWait() = 0;
};

}  // namespace tornello
