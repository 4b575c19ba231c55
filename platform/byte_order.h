// Unsigned integers of 1 to 8 bytes read from a run of bytes (std::byte, char or unsigned char)
// stored least or most significant byte first. The caller keeps at + count within the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tornello {

template <typename Bytes>
constexpr std::uint64_t ReadLittleEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

template <typename Bytes>
constexpr std::uint64_t ReadBigEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

}  // namespace tornello
