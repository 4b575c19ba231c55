// The titles in a CD-Text file, as a cue sheet's CDTEXTFILE line names one: the text packs a
// drive reads from a disc's lead-in, 18 bytes each, with or without the 4-byte header the drive
// sends before them.
#pragma once

#include <filesystem>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

// Titles of the disc and of tracks firstTrack to lastTrack (1..99). Throws std::runtime_error
// "<path>: <fault>" where the file is missing, may not be read, is not a regular file or holds
// no CD-Text.
DiscTitles ReadCdTextFile(const std::filesystem::path& path, int firstTrack, int lastTrack);

}  // namespace tornello
