/*
 * Answers the CD audio interface by passing queries and commands to one PlaybackEngine and
 * converting between its frame addresses and the current time format. The engine exists from a
 * successful Open or TakeChange until Close; without it, figures are 0 and commands do nothing.
 * Figures are worked out from a single status snapshot, so the position and the table of contents
 * belong together. Another disc opens beside the engine in place, which TakeChange then replaces.
 * The no-wait setting lasts until a command calls TakeWait.
 */
#include "platform/cd/media_player.h"

#include <stdexcept>
#include <utility>

#include "platform/cd/open_drive.h"
#include "platform/cd/time_format.h"
#include "platform/cd/transport/playback_engine.h"

namespace tornello {

TMediaPlayer::TMediaPlayer(std::string disc, Clock& clock, AudioSinkFactory makeSink)
    : disc_(std::move(disc)),
      playsDrive_(NamesDrive(disc_)),
      clock_(clock),
      makeSink_(std::move(makeSink)) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

std::unique_ptr<PlaybackEngine> TMediaPlayer::Start(std::shared_ptr<ReadAhead> reader) {
  // Calling an empty std::function throws, so a missing factory becomes a null sink here.
  return std::make_unique<PlaybackEngine>(std::move(reader), makeSink_ ? makeSink_() : nullptr,
                                          clock_);
}

void TMediaPlayer::Open() {
  if (engine_) return;
  // When this throws, engine_ stays null and the component still counts as closed.
  engine_ = Start(OpenReader(disc_));
  format_ = TimeFormat::Tmsf;
  noWait_ = false;
}

void TMediaPlayer::BeginChange(const std::string& disc, std::function<void()> ended) {
  opening_.Begin(disc, std::move(ended));
}

bool TMediaPlayer::TakeChange() {
  std::optional<DiscOpening::Outcome> outcome = opening_.Take();
  if (!outcome) return false;
  // Thrown before any member is touched, which is what keeps the disc in place playing.
  if (!outcome->reader) throw std::runtime_error(outcome->error);
  // The new engine is complete before the assignment destroys the old one, so a throw while
  // building it also leaves the old disc. The time format is kept, unlike in Open.
  engine_ = Start(std::move(outcome->reader));
  disc_ = std::move(outcome->disc);
  playsDrive_ = NamesDrive(disc_);
  noWait_ = false;
  changing_ = true;
  return true;
}

void TMediaPlayer::Close() {
  // An opening may be under way even without an engine, so it is abandoned in either case.
  opening_.Abandon();
  engine_.reset();
}

bool TMediaPlayer::PlaysOnClock() const { return !engine_ || engine_->PlaysOnClock(); }

DiscPlace TMediaPlayer::Place() {
  if (!engine_) return {};
  PlaybackEngine::Status status = engine_->Query();
  return {status.mode, std::move(status.toc), status.position};
}

// Not a plain query: the first call after a change answers open and clears the flag, though the
// engine already has the new disc. Place reads the engine directly and leaves the flag for this
// method.
CdMode TMediaPlayer::Mode() {
  if (std::exchange(changing_, false)) return CdMode::Open;
  return engine_ ? engine_->Query().mode : CdMode::NotReady;
}

void TMediaPlayer::SetTimeFormat(TimeFormat format) {
  if (IsTimeFormat(format)) format_ = format;
}

// The returned status shares ownership of the table of contents, so a track pointer found in it
// stays valid while the status lives, even if the disc goes meanwhile. A value here also means
// that engine_ is set.
std::optional<PlaybackEngine::Status> TMediaPlayer::DiscStatus() {
  if (!engine_) return std::nullopt;
  PlaybackEngine::Status status = engine_->Query();
  if (!status.toc) return std::nullopt;
  return status;
}

std::uint32_t TMediaPlayer::Position() {
  const auto status = DiscStatus();
  return status ? FormatPosition(*status->toc, format_, status->position) : 0;
}

std::uint32_t TMediaPlayer::TrackPosition(int track) {
  const auto status = DiscStatus();
  const TocTrack* found = status ? status->toc->Find(track) : nullptr;
  if (found == nullptr) return 0;
  // A track's own start, also for a data track, which no position ever names.
  if (format_ == TimeFormat::Tmsf) return static_cast<std::uint32_t>(found->number);
  return FormatPosition(*status->toc, format_, found->start);
}

std::uint32_t TMediaPlayer::StartPosition() {
  const auto status = DiscStatus();
  return status ? FormatPosition(*status->toc, format_, status->toc->DiscStart()) : 0;
}

std::uint32_t TMediaPlayer::Length() {
  const auto status = DiscStatus();
  if (!status) return 0;
  return FormatLength(format_, status->toc->DiscEnd() - status->toc->DiscStart());
}

std::uint32_t TMediaPlayer::TrackLength(int track) {
  const auto status = DiscStatus();
  const TocTrack* found = status ? status->toc->Find(track) : nullptr;
  if (found == nullptr) return 0;
  return FormatLength(format_, status->toc->TrackEnd(track) - found->start);
}

int TMediaPlayer::Tracks() {
  const auto status = DiscStatus();
  return status ? status->toc->TrackCount() : 0;
}

// Callers take the setting before they look for a disc, so a command that then does nothing uses
// it up too.
bool TMediaPlayer::TakeWait() {
  const bool wait = !noWait_;
  noWait_ = false;
  return wait;
}

void TMediaPlayer::Play() {
  TakeWait();  // play never waits, but uses the setting up
  if (engine_) engine_->Play(std::nullopt);
}

void TMediaPlayer::PlayFrom(std::uint32_t address) {
  TakeWait();
  const auto status = DiscStatus();
  if (!status) return;
  // An address that does not parse in the current format is ignored without a fault.
  if (const auto from = ParseAddress(*status->toc, format_, address)) engine_->Play(*from);
}

void TMediaPlayer::Stop() {
  const bool wait = TakeWait();
  if (engine_) engine_->Stop(wait);
}

void TMediaPlayer::Rewind() {
  if (const auto status = DiscStatus()) engine_->Seek(status->toc->DiscStart(), true);
}

void TMediaPlayer::Seek(std::uint32_t address) {
  const bool wait = TakeWait();
  const auto status = DiscStatus();
  if (!status) return;
  if (const auto to = ParseAddress(*status->toc, format_, address)) engine_->Seek(*to, wait);
}

// Needs an engine, so call it only after DiscStatus gave a value. The wait matters only for a
// seek; starting to play never waits.
void TMediaPlayer::PlayOrSeek(bool playing, std::int32_t address, bool wait) {
  if (playing) {
    engine_->Play(address);
  } else {
    engine_->Seek(address, wait);
  }
}

void TMediaPlayer::Next() {
  const bool wait = TakeWait();
  const auto status = DiscStatus();
  if (!status) return;
  const TocTrack& current = status->toc->TrackAt(status->position);
  const TocTrack* next = status->toc->NextAudioTrack(current.number);
  // The last track starts again.
  PlayOrSeek(status->mode == CdMode::Playing, (next != nullptr ? *next : current).start, wait);
}

// At 74 frames into a track this goes to the audio track before, at 75 it restarts the current
// one. With no audio track before, it restarts the current one as well.
void TMediaPlayer::Previous() {
  const bool wait = TakeWait();
  const auto status = DiscStatus();
  if (!status) return;
  const TocTrack& current = status->toc->TrackAt(status->position);
  const TocTrack* target = &current;
  // Within the first second of a track (its minute and second both 0), the track before.
  if (status->position - current.start < kFramesPerSecond) {
    if (const TocTrack* previous = status->toc->PreviousAudioTrack(current.number))
      target = previous;
  }
  PlayOrSeek(status->mode == CdMode::Playing, target->start, wait);
}

}  // namespace tornello
