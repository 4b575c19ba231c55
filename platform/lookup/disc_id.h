// A disc's MusicBrainz disc ID, from its table of contents as the drive reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cd/disc/disc_toc.h"

namespace tornello {

// What the disc ID is made of, as MusicBrainz counts a disc: its tracks from the first (data
// or audio) to the last audio track, at CD addresses (track 1 of a standard disc at 150), and
// the lead-out of the audio. Data tracks after the last audio track sit in a session of their
// own (an enhanced CD), whose lead-out, lead-in and gap take 11,400 frames before the first of
// them: the audio ends there.
struct DiscIdToc {
  int first = 0;                      // 1..99
  int last = 0;                       // first..99
  std::int32_t leadOut = 0;           // CD address
  std::vector<std::int32_t> offsets;  // tracks first..last, CD addresses
};

DiscIdToc DiscIdTocOf(const DiscToc& toc);

// The 28-character ID ("49HHV7Eb8UKF3aQiNmu1GR8vKTY-"); nullopt for a disc libdiscid refuses.
std::optional<std::string> MusicBrainzDiscId(const DiscIdToc& toc);

}  // namespace tornello
