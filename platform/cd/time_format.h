// The packed time formats of the CD component: positions and lengths as milliseconds, MSF
// (minute, second, frame in bytes 0..2) or TMSF (track, then minute, second, frame relative
// to the track's start, in bytes 0..3).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd_audio.h"

namespace tornello {

bool IsTimeFormat(TimeFormat format);

// Minute, second and frame of a count of frames, packed in bytes 0..2.
std::uint32_t PackMsf(std::int32_t frames);

// A disc address in the given format; TMSF counts from the start of the audio track that
// holds it. The disc must not be empty.
std::uint32_t FormatPosition(const DiscToc& toc, TimeFormat format, std::int32_t address);
// A duration: a count of milliseconds, or packed MSF in both the MSF and TMSF formats.
std::uint32_t FormatLength(TimeFormat format, std::int32_t frames);
// The address a packed value names; nullopt when the value is malformed (seconds above 59,
// frames above 74, a track the disc does not hold).
std::optional<std::int32_t> ParseAddress(const DiscToc& toc, TimeFormat format,
                                         std::uint32_t value);

}  // namespace tornello
