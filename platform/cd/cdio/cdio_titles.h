// The titles a disc's CD-Text gives it and its tracks, as libcdio reads them from a drive or an
// image that carries them. Include only beside libcdio's headers.
#pragma once

#include <cdio/cdio.h>
#include <cdio/cdtext.h>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

// text: libcdio's CD-Text of the disc, or nullptr where it has none. libcdio converts the
// disc's character set (ISO-8859-1, ASCII, MS-JIS) to UTF-8 and drops what does not convert;
// what it hands over is then made fit to show. Tracks from firstTrack to lastTrack (1..99).
DiscTitles CdTextTitles(const cdtext_t* text, int firstTrack, int lastTrack);

}  // namespace tornello
