/*
 * Validates the track list once, in the constructor, and the address queries then lean on it
 * without checking again: numbers without gaps, rising starts, at least one audio track. Audible
 * moves an address onto sound and AudioRunEnd finds where that sound stops; AudioFramesFrom and
 * Advance alternate the two to hop from one stretch of audio to the next. Spans are half open, so
 * a track's end is the next track's start.
 */
#include "platform/cd/disc/disc_toc.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tornello {

DiscToc::DiscToc(std::vector<TocTrack> tracks, std::int32_t leadOut)
    : tracks_(std::move(tracks)), leadOut_(leadOut) {
  if (tracks_.empty()) throw std::invalid_argument("the disc holds no track");
  if (tracks_.size() > static_cast<std::size_t>(kMaxTracks))
    throw std::invalid_argument("the disc holds more than 99 tracks");
  // The minute of a packed position is one byte.
  if (leadOut_ > kLeadInFrames + kMaxDiscFrames)
    throw std::invalid_argument("the disc is longer than 255 minutes");
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const TocTrack& track = tracks_[i];
    const std::string name = "track " + std::to_string(track.number);
    if (track.number < 1 || track.number > kMaxTracks)
      throw std::invalid_argument(name + " is not numbered 1 to 99");
    // Find turns a number into an index by subtraction, which works only without gaps; the first
    // number may be above 1.
    if (i > 0 && track.number != tracks_[i - 1].number + 1)
      throw std::invalid_argument(name + " does not follow track " +
                                  std::to_string(tracks_[i - 1].number));
    if (track.start < 0) throw std::invalid_argument(name + " starts before the disc");
    // Demanding a length above zero also keeps the starts rising, as each end is the next start.
    const std::int32_t end = i + 1 < tracks_.size() ? tracks_[i + 1].start : leadOut_;
    if (end <= track.start) throw std::invalid_argument(name + " has no length");
  }
  const auto firstAudio =
      std::find_if(tracks_.begin(), tracks_.end(), [](const TocTrack& t) { return t.audio; });
  if (firstAudio == tracks_.end()) throw std::invalid_argument("the disc holds no audio track");
  const auto lastAudio =
      std::find_if(tracks_.rbegin(), tracks_.rend(), [](const TocTrack& t) { return t.audio; });
  // Data tracks before the first or after the last audio track fall outside this span; those in
  // between stay inside it.
  discStart_ = firstAudio->start;
  discEnd_ = TrackEnd(lastAudio->number);
}

const TocTrack* DiscToc::Find(int number) const {
  if (tracks_.empty()) return nullptr;
  // On a disc numbered from 5, track 7 is index 2.
  const int index = number - tracks_.front().number;
  if (index < 0 || index >= TrackCount()) return nullptr;
  return &tracks_[index];
}

std::int32_t DiscToc::TrackEnd(int number) const {
  const TocTrack* track = Find(number);
  if (track == nullptr) return 0;
  const TocTrack* next = Find(number + 1);
  return next != nullptr ? next->start : leadOut_;
}

const TocTrack& DiscToc::TrackAt(std::int32_t address) const {
  const TocTrack* found = nullptr;
  for (const TocTrack& track : tracks_) {
    if (track.start > address) break;
    if (track.audio) found = &track;
  }
  // The address lies before the first audio track. A disc that passed the constructor has one, so
  // the pointer is not null.
  if (found == nullptr) found = NextAudioTrack(tracks_.front().number - 1);
  return *found;
}

std::int32_t DiscToc::Audible(std::int32_t address) const {
  if (tracks_.empty()) return 0;
  if (address <= discStart_) return discStart_;
  if (address >= discEnd_) return discEnd_;
  // Ends rise, so the first track ending after address holds it. If that is a data track, the loop
  // runs on to the next audio track, whose start is above address.
  for (const TocTrack& track : tracks_) {
    const std::int32_t end = TrackEnd(track.number);
    if (address >= end) continue;
    if (track.audio) return std::max(address, track.start);
  }
  return discEnd_;
}

std::int32_t DiscToc::AudioRunEnd(std::int32_t address) const {
  const std::int32_t from = Audible(address);
  for (const TocTrack& track : tracks_) {
    if (!track.audio && track.start > from && track.start < discEnd_) return track.start;
  }
  return discEnd_;
}

std::int32_t DiscToc::AudioFramesFrom(std::int32_t address) const {
  std::int32_t frames = 0;
  std::int32_t at = Audible(address);
  // With audio at 150 to 1000 and 2000 to 3000 and data between, address 900 counts 100, hops to
  // 2000 and adds 1000: 1100 frames.
  while (at < discEnd_) {
    const std::int32_t runEnd = AudioRunEnd(at);
    frames += runEnd - at;
    at = Audible(runEnd);
  }
  return frames;
}

std::int32_t DiscToc::Advance(std::int32_t address, std::int32_t frames) const {
  std::int32_t at = Audible(address);
  while (frames > 0 && at < discEnd_) {
    const std::int32_t runEnd = AudioRunEnd(at);
    const std::int32_t step = std::min(frames, runEnd - at);
    at += step;
    frames -= step;
    // Landing exactly on a run's end moves on to the next audio: in that same layout, 100 frames
    // from 900 give 2000, not 1000.
    if (at == runEnd) at = Audible(runEnd);
  }
  return at;
}

const TocTrack* DiscToc::NextAudioTrack(int number) const {
  for (const TocTrack& track : tracks_) {
    if (track.number > number && track.audio) return &track;
  }
  return nullptr;
}

const TocTrack* DiscToc::PreviousAudioTrack(int number) const {
  const TocTrack* found = nullptr;
  for (const TocTrack& track : tracks_) {
    if (track.number >= number) break;
    if (track.audio) found = &track;
  }
  return found;
}

}  // namespace tornello
