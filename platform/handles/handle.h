// The owning handles that release a library object through its release function: Handle for
// objects the library hands out as pointers, ValueHandle for those it names by a number. The
// headers beside this one hold every SDL, PulseAudio, libcdio, libsndfile, libsamplerate and
// POSIX handle of the program, and the OpenAL ones of the tests' reference mixer.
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

// Owns a value other than Empty, released once with Free(value); move-only. (Not "None": X.h
// makes that a macro.)
template <typename T, T Empty, auto Free>
class ValueHandle {
 public:
  ValueHandle() = default;
  explicit ValueHandle(T value) : value_(value) {}
  ValueHandle(ValueHandle&& other) noexcept : value_(std::exchange(other.value_, Empty)) {}
  ValueHandle& operator=(ValueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      value_ = std::exchange(other.value_, Empty);
    }
    return *this;
  }
  ~ValueHandle() { Reset(); }

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != Empty; }
  void Reset() {
    if (value_ != Empty) Free(value_);
    value_ = Empty;
  }
  // Hands the value over unreleased, for a release whose result the caller must see.
  [[nodiscard]] T Release() { return std::exchange(value_, Empty); }

 private:
  T value_ = Empty;
};

}  // namespace tornello
