// The drive a cue sheet or TOC file becomes once read: a disc that is always ready, its audio
// read through the layout of its files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd/drive.h"
#include "platform/cd/image/disc_layout.h"

namespace tornello {

// `tracks` as they start in `layout`; the lead-out is the layout's end. Throws
// std::runtime_error "<image>: <fault>" when they make no disc.
std::unique_ptr<Drive> MakeLaidOutDrive(const std::string& image, DiscLayout layout,
                                        std::vector<TocTrack> tracks, DiscTitles titles);

}  // namespace tornello
