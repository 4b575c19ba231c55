// The owning handles that release a library object through its release function: Handle for
// objects the library hands out as pointers, ValueHandle for those it names by a number. The
// headers beside this one hold every SDL, OpenAL, PulseAudio, libcdio, libsndfile,
// libsamplerate and POSIX handle of the program.
#pragma once

#include <memory>
#include <utility>

namespace tornello {

template <typename T, auto Release>
struct HandleDeleter {
  void operator()(T* handle) const {
    if (handle != nullptr) Release(handle);
  }
};

template <typename T, auto Release>
using Handle = std::unique_ptr<T, HandleDeleter<T, Release>>;

// Owns a value other than None, released once with Free(value); move-only.
template <typename T, T None, auto Free>
class ValueHandle {
 public:
  ValueHandle() = default;
  explicit ValueHandle(T value) : value_(value) {}
  ValueHandle(ValueHandle&& other) noexcept : value_(std::exchange(other.value_, None)) {}
  ValueHandle& operator=(ValueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      value_ = std::exchange(other.value_, None);
    }
    return *this;
  }
  ~ValueHandle() { Reset(); }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != None; }
  void Reset() {
    if (value_ != None) Free(value_);
    value_ = None;
  }
  // Hands the value over unreleased, for a release whose result the caller must see.
  [[nodiscard]] T Release() { return std::exchange(value_, None); }

 private:
  T value_ = None;
};

}  // namespace tornello
