// Picks the drive back end for the program's disc argument: the system's default drive, a
// device path, or a disc image by its kind.
#pragma once

#include <memory>
#include <string>

#include "platform/cd/drive.h"

namespace tornello {

// Whether the disc argument names a drive (empty: the default one) rather than an image.
bool NamesDrive(const std::string& disc);

// Throws std::runtime_error naming the device or file and the fault.
std::unique_ptr<Drive> OpenDrive(const std::string& disc);

}  // namespace tornello
