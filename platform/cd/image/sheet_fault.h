// Messages about a line of a cue sheet or a TOC file: the line's number, and its words made
// safe to print.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tornello {

// line: counted from 1.
inline std::invalid_argument LineFault(int line, const std::string& what) {
  return std::invalid_argument("line " + std::to_string(line) + ": " + what);
}

// At most 20 characters, anything but printable ASCII shown as '?'.
inline std::string Shown(std::string_view word) {
  std::string shown(word.substr(0, 20));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  return shown;
}

}  // namespace tornello
