// CD times as minutes, seconds and frames (MM:SS:FF, 75 frames a second), and the limits that
// every disc, image and drive keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cd_audio.h"

namespace tornello {

inline constexpr int kMaxTracks = 99;
// The longest disc any image or drive may describe; far beyond any real one.
inline constexpr int kMaxDiscMinutes = 255;
inline constexpr std::int32_t kMaxDiscFrames = kMaxDiscMinutes * 60 * kFramesPerSecond;

// frames: 0 and up. "MM:SS:FF", with more minute digits where needed.
std::string MsfText(std::int64_t frames);
// "M:S:F" with 1 to 4 minute digits, 1 or 2 second digits (below 60) and 1 or 2 frame digits
// (below 75), and nothing else; the time in frames, or nullopt.
std::optional<std::int32_t> ParseMsf(std::string_view text);

}  // namespace tornello
