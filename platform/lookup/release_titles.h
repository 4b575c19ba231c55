// The titles of a disc in MusicBrainz's answer to a disc-ID look-up
// (/ws/2/discid/ID?inc=recordings+artist-credits&fmt=json).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

// The first release, in the answer's order, with a medium that lists the disc ID gives the
// album, its artist credit and the titles of that medium's tracks: a medium's position n is
// track firstTrack + n - 1 (1..99). Empty titles when no medium lists the ID. Throws
// std::runtime_error for text that is not such an answer.
DiscTitles ReleaseTitles(std::string_view json, const std::string& discId, int firstTrack);

}  // namespace tornello
