#include "platform/lookup/disc_id.h"

#include <array>

#include "platform/handles/discid_handles.h"

namespace tornello {

namespace {

// The second session's lead-in and the first one's lead-out, with the gap between them.
constexpr std::int32_t kSessionGapFrames = 11400;

}  // namespace

DiscIdToc DiscIdTocOf(const DiscToc& toc) {
  DiscIdToc id;
  const std::vector<TocTrack>& tracks = toc.Tracks();
  if (tracks.empty()) return id;
  std::size_t lastAudio = tracks.size() - 1;
  while (lastAudio > 0 && !tracks[lastAudio].audio) --lastAudio;
  id.first = tracks.front().number;
  id.last = tracks[lastAudio].number;
  for (std::size_t i = 0; i <= lastAudio; ++i) id.offsets.push_back(tracks[i].start);
  id.leadOut = toc.LeadOut();
  if (lastAudio + 1 < tracks.size()) {
    const std::int32_t dataStart = tracks[lastAudio + 1].start;
    // A single-session disc with a trailing data track has no gap to take off.
    id.leadOut = dataStart - kSessionGapFrames > tracks[lastAudio].start
                     ? dataStart - kSessionGapFrames
                     : dataStart;
  }
  return id;
}

std::optional<std::string> MusicBrainzDiscId(const DiscIdToc& toc) {
  if (toc.first < 1 || toc.last < toc.first || toc.last > 99 ||
      static_cast<int>(toc.offsets.size()) != toc.last - toc.first + 1) {
    return std::nullopt;
  }
  // libdiscid's table: the lead-out first, then each track at its own number.
  std::array<int, 100> offsets{};
  offsets[0] = toc.leadOut;
  for (int t = toc.first; t <= toc.last; ++t)
    offsets[t] = toc.offsets[static_cast<std::size_t>(t - toc.first)];
  const DiscIdHandle disc(discid_new());
  if (!disc || discid_put(disc.get(), toc.first, toc.last, offsets.data()) == 0)
    return std::nullopt;
  return std::string(discid_get_id(disc.get()));
}

}  // namespace tornello
