// The exclusive claim on a drive: a descriptor opened without waiting for a disc, held for as
// long as the drive is in use, that a second claim (from this or another program) is refused.
// A drive whose disc has a mounted data session is claimed against other copies of this
// program only.
#pragma once

#include <string>

#include "platform/handles/fd_handle.h"

namespace tornello {

class DeviceClaim {
 public:
  // Throws std::runtime_error naming the path: "in use by another program", no such device,
  // no permission (saying how to get it).
  explicit DeviceClaim(const std::string& path);
  int Fd() const { return fd_.Get(); }

 private:
  UniqueFd fd_;
};

}  // namespace tornello
