// Titles a disc carries (cue TITLE and PERFORMER lines, CD-Text), as UTF-8 text; an empty
// string where the disc names nothing.
#pragma once

#include <map>
#include <string>

namespace tornello {

struct TitlePair {
  std::string title;
  std::string performer;

  friend bool operator==(const TitlePair&, const TitlePair&) = default;
};

struct DiscTitles {
  TitlePair disc;
  std::map<int, TitlePair> tracks;  // by track number as the disc numbers it, 1..99

  bool Empty() const { return disc.title.empty() && disc.performer.empty() && tracks.empty(); }
  friend bool operator==(const DiscTitles&, const DiscTitles&) = default;
};

}  // namespace tornello
