
/*
 * Turns a frame count into minutes, seconds and frames by division and remainder, and parses such
 * text back part by part; 9229 is 02:03:04 both ways.
 */
#include <cstdio>

#include "platform/cd/disc/msf.h"

namespace tornello {

std::string MsfText(std::int64_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                static_cast<long long>(frames / (60 * kFramesPerSecond)),
                static_cast<long long>(frames / kFramesPerSecond % 60),
                static_cast<long long>(frames % kFramesPerSecond));
  return text;
}

std::optional<std::int32_t> ParseMsf(std::string_view text) {
  std::int32_t parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Capping the digits before they are summed keeps the result within 32 bits: 9999:59:74 is
    // 44,999,999 frames.
    if (digits == 0 || digits > (i == 0 ? 4u : 2u)) return std::nullopt;
    for (std::size_t d = 0; d < digits; ++d) parts[i] = parts[i] * 10 + (text[d] - '0');
    text.remove_prefix(digits);
    if (i < 2) {
      if (text.empty() || text.front() != ':') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  // Text left over after the third part is refused too.
  if (!text.empty() || parts[1] >= 60 || parts[2] >= kFramesPerSecond) return std::nullopt;
  return (parts[0] * 60 + parts[1]) * kFramesPerSecond + parts[2];
}

}  // namespace tornello
