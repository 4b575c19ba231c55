// Catalogue names compare without regard to letter case; the fakes key their maps this way.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace tornello::test {

inline std::string LowerCase(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace tornello::test
