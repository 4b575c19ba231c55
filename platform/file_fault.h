// Errors that name what failed first: "path: what went wrong", as every message shows them.
#pragma once

#include <stdexcept>
#include <string>

namespace tornello {

// path: a file, a device or a disc image as the user named it.
inline std::runtime_error FileFault(const std::string& path, const std::string& what) {
  return std::runtime_error(path + ": " + what);
}

}  // namespace tornello
