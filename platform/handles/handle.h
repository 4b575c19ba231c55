// The owning handle that releases a library object through its release function. The headers
// beside this one hold every SDL, OpenAL, libcdio, libcue and libsndfile handle of the program.
#pragma once

#include <memory>

namespace tornello {

template <typename T, auto Release>
struct HandleDeleter {
  void operator()(T* handle) const {
    if (handle != nullptr) Release(handle);
  }
};

template <typename T, auto Release>
using Handle = std::unique_ptr<T, HandleDeleter<T, Release>>;

}  // namespace tornello
