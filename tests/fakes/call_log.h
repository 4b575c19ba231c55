// One ordered record of everything the player asked of its devices, shared by the fakes so that
// the order across display, pictures, sounds and CD can be checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tornello::test {

class CallLog {
 public:
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // The entries that begin with one of the prefixes, in their order.
  std::vector<std::string> Matching(std::initializer_list<std::string_view> prefixes) const {
    std::vector<std::string> found;
    for (const std::string& entry : entries_) {
      for (std::string_view prefix : prefixes) {
        if (entry.starts_with(prefix)) {
          found.push_back(entry);
          break;
        }
      }
    }
    return found;
  }

 private:
  std::vector<std::string> entries_;
};

}  // namespace tornello::test
