// Disc polling: notices an open drive, captures the disc length once per closed drive, and
// hands the track and time of the current time mode to the panel.
#include <limits>

#include "player/disc_time.h"
#include "player/turntable.h"

namespace tornello {

DiscTime ReadDiscTime(CdAudio& cd, bool TotalMode, bool RemainMode) {
  cd.SetTimeFormat(TimeFormat::Tmsf);
  const std::uint32_t position = cd.Position();
  DiscTime time{PackedByte(position, 0), PackedByte(position, 1), PackedByte(position, 2)};
  if (!TotalMode && !RemainMode) return time;

  cd.SetTimeFormat(TimeFormat::Msf);
  int remaining;
  if (!TotalMode) {
    const std::uint32_t length = cd.TrackLength(time.Track);
    remaining =
        (PackedByte(length, 0) * 60 + PackedByte(length, 1)) - (time.Minutes * 60 + time.Seconds);
  } else {
    const std::uint32_t discPosition = cd.Position();
    time.Minutes = PackedByte(discPosition, 0);
    time.Seconds = PackedByte(discPosition, 1);
    if (!RemainMode) return time;
    const std::uint32_t length = cd.Length();
    remaining =
        (PackedByte(length, 0) * 60 + PackedByte(length, 1)) - (time.Minutes * 60 + time.Seconds);
  }
  time.Minutes = remaining / 60;
  time.Seconds = remaining % 60;
  return time;
}

bool Turntable::PollDisc(CdMode Mode) {
  if (Mode == CdMode::Open) {
    state_.DiscTicks = 0;
    state_.PlatterPhase = 0;
    state_.LabelIndex = random_.Uniform(2);
    DrawPanel(false, state_.TotalMode, state_.RemainMode, state_.Jumping, 0, 0, 0,
              state_.NoiseVolume);
    return true;
  }
  // Only the first closed tick matters, so the count stops rather than wrapping round to it.
  if (state_.DiscTicks < std::numeric_limits<std::int32_t>::max()) ++state_.DiscTicks;
  if (state_.DiscTicks == 1) {
    cd_.SetTimeFormat(TimeFormat::Milliseconds);
    state_.DiscLength = static_cast<std::int32_t>(cd_.Length());
  }
  const DiscTime time = ReadDiscTime(cd_, state_.TotalMode, state_.RemainMode);
  DrawPanel(true, state_.TotalMode, state_.RemainMode, state_.Jumping, time.Track, time.Minutes,
            time.Seconds, state_.NoiseVolume);
  return false;
}

}  // namespace tornello
