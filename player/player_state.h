// The player's one record: turntable animation, time mode, noise level, what is known of the
// disc and the held button; and the start-up procedure that gives it its defaults.
#pragma once

#include <cstdint>

#include "player/random_generator.h"

namespace tornello {

struct PlayerState {
  // Started with the start/stop button and not stopped since.
  bool Playing = false;
  // Stopped by a pause and not started or stopped since: the disc keeps its place.
  bool Paused = false;
  // Label rotation in tenths of an angle unit (1/256 turn); kept below 2560, one whole turn.
  std::int32_t LabelAngle = 0;
  // 100 ms timer intervals since start was last pressed; held at 63, the last point that acts.
  std::int32_t ArmTime = 0;
  // Sound cues fired since start: 1 after "ArmDown", 2 after "Trace".
  std::int32_t CueCount = 0;
  // Record shimmer: the parity of its tens picks "LP2" or "LP3"; kept below 20.
  std::int32_t PlatterPhase = 0;
  // Needle-noise level in per cent, 0..100 in steps of 10.
  std::int32_t NoiseVolume = 0;
  // 0 for "LPLabel0", 1 for "LPLabel1".
  std::int32_t LabelIndex = 0;
  // The time shown counts over the whole disc instead of the current track.
  bool TotalMode = false;
  // The time shown is what remains instead of what has passed.
  bool RemainMode = false;
  // Lights the jumping lamp; nothing else.
  bool Jumping = false;
  // Disc length in milliseconds, read on the first tick that found the drive closed and again
  // on every tick while it is not positive (a drive that had no table of contents yet).
  std::int32_t DiscLength = 0;
  // Where the disc starts (its first audio track), in milliseconds; read with DiscLength.
  std::int32_t DiscStart = 0;
  // Ticks in a row that found the drive closed; 0 while it is open.
  std::int32_t DiscTicks = 0;
  // The button held under the mouse (ButtonCode), 0 for none.
  std::uint8_t PressedButton = 0;

  friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

// Codes of PlayerState::PressedButton; 2 is never used.
enum ButtonCode : std::uint8_t {
  kNoButton = 0,
  kStartStopButton = 1,
  kNextTrackButton = 3,
  kPreviousTrackButton = 4,
  kTimeModeButton = 5,
  kNoiseUpButton = 6,
  kNoiseDownButton = 7,
  kJumpingButton = 8,
};

// The record as the program starts: turntable at rest, elapsed-in-track time, full noise level,
// and a label chosen at random (LabelIndex drawn first, then LabelAngle from 0..255 tenths).
PlayerState StartingState(RandomGenerator& random);

}  // namespace tornello
