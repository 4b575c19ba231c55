// A disc's table of contents: track starts and the lead-out, as CD addresses (frames, 75 a
// second; the first track of a standard disc starts at address 150, 00:02:00).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/cd/disc/disc_titles.h"
#include "platform/cd/disc/msf.h"

namespace tornello {

// Every CD frame carries 1/75 s of 44,100 Hz stereo 16-bit sound: 588 sample frames.
inline constexpr int kSampleFramesPerFrame = 588;
inline constexpr int kSamplesPerFrame = 2 * kSampleFramesPerFrame;
inline constexpr int kBytesPerFrame = 2 * kSamplesPerFrame;
// Address of physical sector 0: the two-second lead-in before track 1.
inline constexpr std::int32_t kLeadInFrames = 150;

struct TocTrack {
  int number = 0;          // as the disc numbers it, 1..99
  std::int32_t start = 0;  // address of its index 1
  bool audio = true;       // data tracks are never heard

  friend bool operator==(const TocTrack&, const TocTrack&) = default;
};

class DiscToc {
 public:
  DiscToc() = default;
  // Throws std::invalid_argument unless the tracks are numbered consecutively, start in rising
  // order before the lead-out, and at least one of them is audio.
  DiscToc(std::vector<TocTrack> tracks, std::int32_t leadOut);

  const std::vector<TocTrack>& Tracks() const { return tracks_; }
  bool Empty() const { return tracks_.empty(); }
  int TrackCount() const { return static_cast<int>(tracks_.size()); }
  std::int32_t LeadOut() const { return leadOut_; }

  // nullptr for a number the disc does not hold.
  const TocTrack* Find(int number) const;
  // Start of the next track (or the lead-out): where track `number` ends.
  std::int32_t TrackEnd(int number) const;

  // The part that plays: from the first audio track's start to the last audio track's end.
  std::int32_t DiscStart() const { return discStart_; }
  std::int32_t DiscEnd() const { return discEnd_; }

  // The queries below need a disc (not Empty()).
  // The audio track that holds address; DiscEnd belongs to the last audio track. Addresses
  // before the disc give the first audio track, addresses inside a data track the audio track
  // before it (or the first one).
  const TocTrack& TrackAt(std::int32_t address) const;
  // Where playback from address really begins: address itself inside an audio track, the next
  // audio track's start inside a data track, DiscEnd when no audio follows.
  std::int32_t Audible(std::int32_t address) const;
  // Audio frames from address (audible) to DiscEnd, data tracks left out.
  std::int32_t AudioFramesFrom(std::int32_t address) const;
  // The address reached after `frames` audio frames from address, stepping over data tracks.
  std::int32_t Advance(std::int32_t address, std::int32_t frames) const;
  // End of the stretch of audio that holds address (a data track or DiscEnd ends it).
  std::int32_t AudioRunEnd(std::int32_t address) const;

  // Neighbouring audio tracks; nullptr when there is none.
  const TocTrack* NextAudioTrack(int number) const;
  const TocTrack* PreviousAudioTrack(int number) const;

  // What the disc calls itself and its tracks; read with the table of contents.
  const DiscTitles& Titles() const { return titles_; }
  void SetTitles(DiscTitles titles) { titles_ = std::move(titles); }

  friend bool operator==(const DiscToc&, const DiscToc&) = default;

 private:
  std::vector<TocTrack> tracks_;
  std::int32_t leadOut_ = 0;
  std::int32_t discStart_ = 0;
  std::int32_t discEnd_ = 0;
  DiscTitles titles_;
};

}  // namespace tornello
