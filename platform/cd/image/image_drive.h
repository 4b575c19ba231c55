// Disc images as drives: a cue sheet or a cdrdao TOC file, their files read as raw CD audio or
// through libsndfile; or an NRG image, through libcdio. An image is never open and never
// changes.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/cd/drive.h"

namespace tornello {

// Each throws std::runtime_error naming the file and the fault.
std::unique_ptr<Drive> OpenCueSheet(const std::filesystem::path& cue);
std::unique_ptr<Drive> OpenTocFile(const std::filesystem::path& image);
std::unique_ptr<Drive> OpenNrgImage(const std::filesystem::path& image);

}  // namespace tornello
