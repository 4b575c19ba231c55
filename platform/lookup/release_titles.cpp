/*
 * Picks one disc's titles out of the service's JSON answer. ReleaseTitles walks releases and their
 * media in order until ListsDisc finds the disc ID, then MediumTitles builds the result from that
 * release and medium alone. Absent lists and fields read as empty, while values of the wrong type
 * make the JSON library throw.
 */
#include "platform/lookup/release_titles.h"

#include <nlohmann/json.hpp>

namespace tornello {

namespace {

using nlohmann::json;

// "A feat. B": each credited name with the phrase that joins it to the next.
std::string CreditText(const json& holder) {
  std::string text;
  const auto credit = holder.find("artist-credit");
  // No credit gives empty text, so a track without one of its own does not borrow the release's.
  if (credit == holder.end() || !credit->is_array()) return text;
  for (const json& name : *credit) {
    text += name.value("name", "");
    text += name.value("joinphrase", "");
  }
  return text;
}

bool ListsDisc(const json& medium, const std::string& discId) {
  const auto discs = medium.find("discs");
  if (discs == medium.end() || !discs->is_array()) return false;
  for (const json& disc : *discs)
    if (disc.is_object() && disc.value("id", "") == discId) return true;
  return false;
}

// With firstTrack 5, position 2 becomes track 6. A track without a position reads as 0 and is
// skipped.
DiscTitles MediumTitles(const json& release, const json& medium, int firstTrack) {
  DiscTitles titles;
  titles.disc = {release.value("title", ""), CreditText(release)};
  const auto tracks = medium.find("tracks");
  if (tracks == medium.end() || !tracks->is_array()) return titles;
  for (const json& track : *tracks) {
    // The hidden track before track 1 comes apart, as the medium's "pregap"; a position that
    // maps outside 1..99 names no track the disc holds.
    const int position = track.value("position", 0);
    const int number = firstTrack + position - 1;
    if (position < 1 || number > 99) continue;
    titles.tracks[number] = {track.value("title", ""), CreditText(track)};
  }
  return titles;
}

}  // namespace

DiscTitles ReleaseTitles(std::string_view json, const std::string& discId, int firstTrack) {
  try {
    // The parameter hides the alias json in this function, so the type is spelled in full.
    const nlohmann::json answer = nlohmann::json::parse(json);
    const auto releases = answer.find("releases");
    if (releases == answer.end() || !releases->is_array())
      throw std::runtime_error("no list of releases");
    for (const nlohmann::json& release : *releases) {
      const auto media = release.find("media");
      // One release without media does not spoil the answer; the search goes on with the next.
      if (media == release.end() || !media->is_array()) continue;
      for (const nlohmann::json& medium : *media)
        if (medium.is_object() && ListsDisc(medium, discId))
          return MediumTitles(release, medium, firstTrack);
    }
    return {};
  } catch (const nlohmann::json::exception& error) {
    // Turns the library's exceptions into the one type callers are promised. The "no list of
    // releases" error is not one of them and passes through unchanged.
    throw std::runtime_error(std::string("not a disc-ID answer: ") + error.what());
  }
}

}  // namespace tornello
