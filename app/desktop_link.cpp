#include "app/desktop_link.h"

#include <algorithm>

#include "platform/desktop/sound_identity.h"

namespace tornello {

namespace {

constexpr const char* kDesktopEntry = "tornello";

std::int64_t Microseconds(std::int32_t frames) {
  return std::max<std::int64_t>(0, frames) * 1'000'000 / kFramesPerSecond;
}

}  // namespace

NowPlaying DescribeNowPlaying(bool playing, const DiscPlace& place) {
  NowPlaying now;
  now.playing = playing;
  if (!place.toc || place.toc->Empty()) return now;
  const DiscToc& toc = *place.toc;
  const TocTrack& track = toc.TrackAt(place.position);
  now.track = track.number;
  now.lengthUs = Microseconds(toc.TrackEnd(track.number) - track.start);
  now.positionUs = std::min(now.lengthUs, Microseconds(place.position - track.start));
  const DiscTitles& titles = toc.Titles();
  now.album = titles.disc.title;
  now.artist = titles.disc.performer;
  if (const auto found = titles.tracks.find(track.number); found != titles.tracks.end()) {
    now.title = found->second.title;
    if (!found->second.performer.empty()) now.artist = found->second.performer;
  }
  return now;
}

std::string StreamName(const NowPlaying& now) {
  if (!now.title.empty()) return now.title;
  return now.track != 0 ? "Track " + std::to_string(now.track) : "CD";
}

std::string WindowTitle(const NowPlaying& now, const std::string& caption) {
  if (!now.playing || now.title.empty()) return caption;
  return now.title + " \u2013 " + caption;
}

DesktopLink::DesktopLink(TApplication& application, TDXDraw& display, TMediaPlayer& cd,
                         const PlayerState& state, std::optional<LookupSettings> lookup)
    : application_(application),
      display_(display),
      cd_(cd),
      state_(state),
      control_(application.Title(), kDesktopEntry,
               [&application](MediaCommand command) { application.PostCommand(command); }),
      title_(application.Title()) {
  if (lookup)
    titles_ = std::make_unique<TitleLookup>(application, std::move(*lookup), [this] { Update(); });
}

void DesktopLink::Update() {
  // Called after every frame: the same place of the same disc (its contents never change)
  // describes the same, so nothing is built again.
  DiscPlace place = cd_.Place();
  if (titles_) place.toc = titles_->Titled(place.toc, cd_.PlaysDrive());
  if (described_ && state_.Playing == describedPlaying_ && place.mode == describedPlace_.mode &&
      place.toc == describedPlace_.toc && place.position == describedPlace_.position) {
    return;
  }
  described_ = true;
  describedPlaying_ = state_.Playing;
  describedPlace_ = place;
  const NowPlaying now = DescribeNowPlaying(state_.Playing, place);
  control_.Publish(now);
  std::string title = WindowTitle(now, application_.Title());
  if (title != title_) {
    display_.SetCaption(title);
    title_ = std::move(title);
  }
  // Taken up whenever the CD's sound device next opens, as it does when the disc starts.
  std::string streamName = StreamName(now);
  if (streamName != streamName_) {
    NameCdStream(streamName);
    streamName_ = std::move(streamName);
  }
}

}  // namespace tornello
