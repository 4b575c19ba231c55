/*
 * Converts disc addresses and durations, counted in CD frames, to packed 32-bit time values, and
 * packed values back to addresses. Division rounds down throughout. Parsing checks the form of a
 * value but not whether the address lies on the disc, which is left to the caller.
 */
#include "platform/cd/time_format.h"

namespace tornello {

namespace {

std::uint32_t Pack(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
  return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

std::uint32_t Byte(std::uint32_t value, int index) { return (value >> (8 * index)) & 0xff; }

std::uint32_t Milliseconds(std::int32_t frames) {
  // Widened to 64 bits before multiplying, as frames * 1000 could overflow; one frame gives 13 ms.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(frames) * 1000 / kFramesPerSecond);
}

// Minute, second and frame in bytes first..first+2; nullopt if out of range.
std::optional<std::int32_t> UnpackMsf(std::uint32_t value, int first) {
  const std::uint32_t minute = Byte(value, first);
  const std::uint32_t second = Byte(value, first + 1);
  const std::uint32_t frame = Byte(value, first + 2);
  // The minute has no limit of its own: any byte, up to 255, is accepted.
  if (second >= 60 || frame >= static_cast<std::uint32_t>(kFramesPerSecond)) return std::nullopt;
  return static_cast<std::int32_t>((minute * 60 + second) * kFramesPerSecond + frame);
}

}  // namespace

bool IsTimeFormat(TimeFormat format) {
  return format == TimeFormat::Milliseconds || format == TimeFormat::Msf ||
         format == TimeFormat::Tmsf;
}

std::uint32_t PackMsf(std::int32_t frames) {
  if (frames < 0) frames = 0;
  const std::int32_t seconds = frames / kFramesPerSecond;
  // Byte 0 holds the minute: 255 minutes is far beyond any disc.
  const std::uint32_t minute = static_cast<std::uint32_t>(seconds / 60) & 0xff;
  // For 10,000 frames: 133 seconds and 25 frames, so 2:13:25, packed as 0x190D02.
  return Pack(minute, seconds % 60, frames % kFramesPerSecond, 0);
}

std::uint32_t FormatPosition(const DiscToc& toc, TimeFormat format, std::int32_t address) {
  switch (format) {
    case TimeFormat::Milliseconds:
      return Milliseconds(address);
    case TimeFormat::Msf:
      return PackMsf(address);
    case TimeFormat::Tmsf: {
      const TocTrack& track = toc.TrackAt(address);
      // PackMsf leaves its top byte zero, so the shift that makes room for the track number loses
      // nothing.
      return static_cast<std::uint32_t>(track.number) | (PackMsf(address - track.start) << 8);
    }
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

std::uint32_t FormatLength(TimeFormat format, std::int32_t frames) {
  return format == TimeFormat::Milliseconds ? Milliseconds(frames) : PackMsf(frames);
}

std::optional<std::int32_t> ParseAddress(const DiscToc& toc, TimeFormat format,
                                         std::uint32_t value) {
  switch (format) {
    case TimeFormat::Milliseconds:
      // The product needs 64 bits, but the result fits 32: even 4,294,967,295 ms gives frame
      // 322,122,547.
      return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * kFramesPerSecond / 1000);
    case TimeFormat::Msf:
      return UnpackMsf(value, 0);
    case TimeFormat::Tmsf: {
      const TocTrack* track = toc.Find(static_cast<int>(Byte(value, 0)));
      const std::optional<std::int32_t> offset = UnpackMsf(value, 1);
      if (track == nullptr || !offset) return std::nullopt;
      // The offset is not held against the track's length, so it may reach past the track's end.
      return track->start + *offset;
    }
  }
  return std::nullopt;
}

}  // namespace tornello
