// Physical CD drives through libcdio: claimed exclusively, tray and disc state polled through
// the handle kept open, the audio read through libcdio-paranoia at a low drive speed.
#pragma once

#include <memory>
#include <string>

#include "platform/cd/drive.h"

namespace tornello {

// Each throws std::runtime_error naming the device and the fault: no drive, in use by another
// program, not a CD drive, no permission.
std::unique_ptr<Drive> OpenDefaultDevice();
std::unique_ptr<Drive> OpenDevice(const std::string& path);

}  // namespace tornello
