// What a drop on the window names as the disc: users drop a rip's whole folder, or all of its
// files at once (the sheet, its sound files, a log, a picture).
#pragma once

#include <string>
#include <vector>

namespace tornello {

// One path: itself, or for a folder the one disc image in it. Several: the one disc image among
// them, the rest ignored. Throws std::runtime_error, one message for the whole drop, where
// there is none or more than one to choose from.
std::string DroppedDisc(const std::vector<std::string>& paths);

}  // namespace tornello
