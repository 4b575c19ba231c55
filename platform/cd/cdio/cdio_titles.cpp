/*
 * Turns libcdio's CD-Text into DiscTitles, reading the disc's own pair first and then one pair per
 * track.
 */
#include "platform/cd/cdio/cdio_titles.h"

#include <algorithm>

#include "platform/cd/disc/msf.h"
#include "platform/cd/disc/title_text.h"

namespace tornello {

namespace {

// Track 0 stands for the disc itself. An absent field becomes an empty string.
TitlePair Pair(const cdtext_t* text, int track) {
  const auto field = [&](cdtext_field_t which) {
    const char* value = cdtext_get_const(text, which, static_cast<track_t>(track));
    return value != nullptr ? TitleText(value) : std::string();
  };
  return {field(CDTEXT_FIELD_TITLE), field(CDTEXT_FIELD_PERFORMER)};
}

}  // namespace

DiscTitles CdTextTitles(const cdtext_t* text, int firstTrack, int lastTrack) {
  DiscTitles titles;
  if (text == nullptr) return titles;
  titles.disc = Pair(text, 0);
  // The range is clamped to 1..kMaxTracks: a firstTrack of 0 starts at 1, so the disc's pair is
  // not stored as a track's.
  for (int track = std::max(firstTrack, 1); track <= std::min(lastTrack, kMaxTracks); ++track) {
    TitlePair pair = Pair(text, track);
    if (!pair.title.empty() || !pair.performer.empty()) titles.tracks[track] = std::move(pair);
  }
  return titles;
}

}  // namespace tornello
