// Disc polling: notices an open drive, captures the disc length once per closed drive (and again
// while it is not positive), and hands the track and time of the current time mode to the panel.
#include <algorithm>
#include <limits>

#include "player/disc_time.h"
#include "player/turntable.h"

namespace tornello {
namespace {

// Whole seconds from the disc's start to an MSF position. Counted in frames: a first audio track
// after a data track rarely starts on a whole second, and whole seconds on both sides would then
// run one second past the disc's length before its end.
int SecondsIntoDisc(std::uint32_t msfPosition, std::int32_t discStart) {
  const std::int64_t position =
      (PackedByte(msfPosition, 0) * 60 + PackedByte(msfPosition, 1)) * kFramesPerSecond +
      PackedByte(msfPosition, 2);
  // The device rounds frames down to milliseconds; rounding up gives the frame back.
  const std::int64_t start = (std::int64_t{discStart} * kFramesPerSecond + 999) / 1000;
  return static_cast<int>(std::max<std::int64_t>(position - start, 0) / kFramesPerSecond);
}

}  // namespace

DiscTime ReadDiscTime(CdAudio& cd, bool TotalMode, bool RemainMode, std::int32_t discStart) {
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
    const int elapsed = SecondsIntoDisc(cd.Position(), discStart);
    time.Minutes = elapsed / 60;
    time.Seconds = elapsed % 60;
    if (!RemainMode) return time;
    const std::uint32_t length = cd.Length();
    remaining = (PackedByte(length, 0) * 60 + PackedByte(length, 1)) - elapsed;
  }
  time.Minutes = remaining / 60;
  time.Seconds = remaining % 60;
  return time;
}

bool Turntable::PollDisc(CdMode Mode) {
  if (Mode == CdMode::Open) {
    // A disc taken out has no place to go on from.
    state_.Paused = false;
    state_.DiscTicks = 0;
    state_.PlatterPhase = 0;
    state_.LabelIndex = random_.Uniform(2);
    DrawPanel(false, state_.TotalMode, state_.RemainMode, state_.Jumping, 0, 0, 0,
              state_.NoiseVolume);
    return true;
  }
  // Only the first closed tick matters, so the count stops rather than wrapping round to it.
  if (state_.DiscTicks < std::numeric_limits<std::int32_t>::max()) ++state_.DiscTicks;
  // A drive spinning up, or one not yet read, reports no length: ask again until it has one.
  if (state_.DiscTicks == 1 || state_.DiscLength <= 0) {
    cd_.SetTimeFormat(TimeFormat::Milliseconds);
    state_.DiscLength = static_cast<std::int32_t>(cd_.Length());
    state_.DiscStart = static_cast<std::int32_t>(cd_.StartPosition());
  }
  const DiscTime time = ReadDiscTime(cd_, state_.TotalMode, state_.RemainMode, state_.DiscStart);
  DrawPanel(true, state_.TotalMode, state_.RemainMode, state_.Jumping, time.Track, time.Minutes,
            time.Seconds, state_.NoiseVolume);
  return false;
}

}  // namespace tornello
