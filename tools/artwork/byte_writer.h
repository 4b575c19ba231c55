// Little-endian byte assembly for the file writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tornello::artwork {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Text(std::string_view text) {
    for (char c : text) U8(static_cast<std::uint8_t>(c));
  }
  std::size_t Size() const { return bytes_.size(); }

  // Throws std::runtime_error naming the file when it cannot be written.
  void SaveTo(const std::string& path) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tornello::artwork
