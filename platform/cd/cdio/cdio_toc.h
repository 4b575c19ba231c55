// The table of contents that libcdio reads from a drive or image, as the disc's TOC, with the
// titles of the disc's CD-Text.
// Include only beside libcdio's headers.
#pragma once

#include <cdio/cdio.h>

#include "platform/cd/disc/disc_toc.h"

namespace tornello {

// Throws std::invalid_argument when libcdio finds no sound disc there.
DiscToc ReadCdioToc(CdIo_t* cdio);

}  // namespace tornello
