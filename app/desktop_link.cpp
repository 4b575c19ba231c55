/*
 * Carries the player's state to the desktop and the desktop's commands to the player. Update
 * compares the turntable's state and the disc's place with what was described last, and on a
 * change publishes them and renames the window and the sound stream where their text differs.
 * Commands are posted to the application's loop and act there on the form, the display, the volume
 * or the disc. Both kinds of seek go through SeekablePlace and MoveDisc, which ends by describing
 * the new place.
 */
#include "app/desktop_link.h"

#include <algorithm>

#include "app/command_line.h"
#include "platform/cd/time_format.h"
#include "platform/desktop/sound_identity.h"

namespace tornello {

namespace {

constexpr const char* kDesktopEntry = "tornello";

// A negative count gives 0. The maximum is taken in 64 bits, so the product does not overflow:
// 5,000 frames times a million is already too much for 32.
std::int64_t Microseconds(std::int32_t frames) {
  return std::max<std::int64_t>(0, frames) * 1'000'000 / kFramesPerSecond;
}

// Toward zero, as a seek by less than a frame moves nothing.
std::int64_t Frames(std::int64_t microseconds) {
  // Whole seconds and the rest are converted apart, so that even a huge offset from the desktop
  // does not overflow. At 75 frames a second, -1,500,000 gives -75 and -37, together -112.
  return microseconds / 1'000'000 * kFramesPerSecond +
         microseconds % 1'000'000 * kFramesPerSecond / 1'000'000;
}

}  // namespace

NowPlaying DescribeNowPlaying(bool playing, const DiscPlace& place) {
  NowPlaying now;
  now.playing = playing;
  // Without a disc only the playing state is filled in; the other fields keep their defaults.
  if (!place.toc || place.toc->Empty()) return now;
  const DiscToc& toc = *place.toc;
  const TocTrack& track = toc.TrackAt(place.position);
  now.track = track.number;
  now.lengthUs = Microseconds(toc.TrackEnd(track.number) - track.start);
  // Kept within 0 and the track's length: a place before the track's start counts as 0 through
  // Microseconds.
  now.positionUs = std::min(now.lengthUs, Microseconds(place.position - track.start));
  const DiscTitles& titles = toc.Titles();
  now.album = titles.disc.title;
  now.artist = titles.disc.performer;
  if (const auto found = titles.tracks.find(track.number); found != titles.tracks.end()) {
    now.title = found->second.title;
    // The track's own performer goes before the disc's, which stays where the track names none.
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

const std::vector<std::string>& DesktopMimeTypes() {
  static const std::vector<std::string> types = {"application/x-cue", "application/x-cdrdao-toc",
                                                 "application/x-nrg", "x-content/audio-cdda"};
  return types;
}

DesktopLink::DesktopLink(TApplication& application, TDXDraw& display, TMediaPlayer& cd,
                         const PlayerState& state, FormEvents& form,
                         std::function<void(double)> setVolume,
                         std::optional<LookupSettings> lookup)
    : application_(application),
      display_(display),
      cd_(cd),
      state_(state),
      form_(form),
      setVolume_(std::move(setVolume)),
      control_(application.Title(), kDesktopEntry, DesktopMimeTypes(), *this),
      title_(application.Title()) {
  // Without settings titles_ stays null, and Update describes the disc with the titles it brings
  // itself. With them, the look-up calls Update when it has news.
  if (lookup)
    titles_ = std::make_unique<TitleLookup>(application, std::move(*lookup), [this] { Update(); });
}

// As in the other commands below, the values are copied into the task, which runs later, when the
// caller's arguments may be gone. The link itself must still exist then.
void DesktopLink::Command(MediaCommand command) {
  application_.Post([this, command] { form_.Command(command); });
}

void DesktopLink::Seek(std::int64_t offsetUs) {
  application_.Post([this, offsetUs] {
    // The place is read when the task runs, so the offset counts from where the disc is by then.
    if (const auto place = SeekablePlace()) MoveDisc(*place, place->position + Frames(offsetUs));
  });
}

void DesktopLink::SetPosition(int track, std::int64_t positionUs) {
  application_.Post([this, track, positionUs] {
    const auto place = SeekablePlace();
    if (!place) return;
    const TocTrack& current = place->toc->TrackAt(place->position);
    // A position meant for a track the disc has left meanwhile is dropped.
    if (current.number == track) MoveDisc(*place, current.start + Frames(positionUs));
  });
}

void DesktopLink::OpenUri(const std::string& uri) {
  application_.Post([this, uri] { form_.FilesDropped({DiscFromMountName(DiscFromFileUri(uri))}); });
}

void DesktopLink::Raise() {
  application_.Post([this] { display_.Raise(); });
}

void DesktopLink::SetVolume(double volume) {
  application_.Post([this, volume] { setVolume_(volume); });
}

NowPlaying DesktopLink::Describe(const DiscPlace& place) const {
  NowPlaying now = DescribeNowPlaying(state_.Playing, place);
  now.paused = state_.Paused;
  return now;
}

// A place is given only while the turntable plays or is paused. Callers may then use its toc
// without a check: it is neither null nor empty.
std::optional<DiscPlace> DesktopLink::SeekablePlace() {
  if (!state_.Playing && !state_.Paused) return std::nullopt;
  DiscPlace place = cd_.Place();
  if (!place.toc || place.toc->Empty()) return std::nullopt;
  return place;
}

// Expects a place from SeekablePlace. The frame is clamped to the disc while still 64 bits wide,
// and only then narrowed; the last frame that can be reached is DiscEnd() - 1.
void DesktopLink::MoveDisc(const DiscPlace& place, std::int64_t frame) {
  const DiscToc& toc = *place.toc;
  const auto to = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(frame, toc.DiscStart(), toc.DiscEnd() - 1));
  // The turntable sets the format it needs before each of its queries.
  cd_.SetTimeFormat(TimeFormat::Msf);
  // The address must be in the format just set on the player, or it would be read as another
  // place.
  const std::uint32_t address = FormatPosition(toc, TimeFormat::Msf, to);
  // Playing, the disc plays on from there; otherwise (paused, or the arm still swinging in) it
  // waits there for the turntable's play.
  cd_.SetNoWait();
  if (place.mode == CdMode::Playing) {
    cd_.PlayFrom(address);
  } else {
    cd_.Seek(address);
  }
  // Makes Update describe the place anew even if it looks unchanged, so that now_ holds the new
  // position when Seeked reports it.
  described_ = false;
  Update();
  control_.Seeked(now_.positionUs);
}

void DesktopLink::Update() {
  // Called after every frame: the same place of the same disc (its contents never change)
  // describes the same, so nothing is built again.
  DiscPlace place = cd_.Place();
  // Comes before the comparison, which thus looks at the same toc that is described and
  // remembered.
  if (titles_) place.toc = titles_->Titled(place.toc, cd_.PlaysDrive());
  if (described_ && state_.Playing == describedPlaying_ && state_.Paused == describedPaused_ &&
      place.mode == describedPlace_.mode && place.toc == describedPlace_.toc &&
      place.position == describedPlace_.position) {
    return;
  }
  described_ = true;
  describedPlaying_ = state_.Playing;
  describedPaused_ = state_.Paused;
  describedPlace_ = place;
  now_ = Describe(place);
  const NowPlaying& now = now_;
  control_.Publish(now);
  std::string title = WindowTitle(now, application_.Title());
  // The position changes all the time while a disc plays, the title seldom, so the window is
  // touched only for a new text.
  if (title != title_) {
    display_.SetCaption(title);
    title_ = std::move(title);
  }
  // The disc's stream on a sound server takes it at once; any other the next time it opens.
  std::string streamName = StreamName(now);
  // StreamName gives no empty text and streamName_ starts empty, so the first description names
  // the stream in any case.
  if (streamName != streamName_) {
    NameCdStream(streamName);
    streamName_ = std::move(streamName);
  }
}

}  // namespace tornello
