// The CD component, CDPlay: one drive (claimed exclusively) or disc image, answering every
// status query and transport command of the CD audio interface. The disc is read digitally
// and played through the CD audio device.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cd/disc/disc_toc.h"
#include "platform/cd/disc_opening.h"
#include "platform/cd/transport/audio_sink.h"
#include "platform/cd/transport/playback_engine.h"
#include "platform/cd_audio.h"
#include "platform/clock.h"

namespace tornello {

using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

// Where the disc stands, in CD addresses, whatever the time format.
struct DiscPlace {
  CdMode mode = CdMode::NotReady;
  std::shared_ptr<const DiscToc> toc;  // set while a disc is ready
  std::int32_t position = 0;           // the frame being heard; 0 without a disc
};

class TMediaPlayer final : public CdAudio {
 public:
  // disc: empty for the system's default drive, a device path such as /dev/sr0, or a disc
  // image (.cue, .toc, .nrg). Nothing is opened until Open(). The sound goes to the sink that
  // makeSink gives at each Open (a null factory or sink plays on the clock).
  TMediaPlayer(std::string disc, Clock& clock, AudioSinkFactory makeSink);
  ~TMediaPlayer() override;
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  // Opens the drive or image; the time format is then TMSF. Throws std::runtime_error whose
  // text names the device or file and what failed ("原因不明のｴﾗｰ" when nothing says).
  // Opening an open component does nothing.
  void Open();
  // Starts opening another disc (disc as for the constructor) on a thread of its own and
  // returns at once; the disc in place plays on meanwhile. An earlier change still opening is
  // abandoned. ended is called from that thread once the opening has ended, unless abandoned
  // first; TakeChange then, on this one, takes its outcome. ended must not call into this object.
  void BeginChange(const std::string& disc, std::function<void()> ended);
  // The latest change, once it has opened: the new disc in place of this one, as when a drive's
  // disc is changed (the next mode query answers open, then the new disc is there, stopped at
  // its start); returns true. False while it is opening, or when it was taken or abandoned.
  // Where it could not be opened, throws as Open does, and the disc in place stays.
  bool TakeChange();
  // Stops the drive's thread and releases the drive, and abandons a change under way; also done
  // by the destructor.
  void Close();
  bool IsOpen() const { return engine_ != nullptr; }
  // Whether sound reaches an audio device, or the clock alone moves the position.
  bool PlaysOnClock() const;
  // Whether the disc is in a drive rather than an image.
  bool PlaysDrive() const { return playsDrive_; }
  // For the desktop: leaves the time format alone.
  DiscPlace Place();

  // Without a disc (or before Open) the mode is open or not ready and every figure is 0;
  // commands then do nothing.
  CdMode Mode() override;
  // Formats other than the three known ones are refused.
  void SetTimeFormat(TimeFormat format) override;
  std::uint32_t Position() override;
  std::uint32_t StartPosition() override;
  std::uint32_t Length() override;
  std::uint32_t TrackLength(int track) override;

  void Play() override;
  void Stop() override;
  void Rewind() override;
  // Both step in audio tracks: data tracks are passed over.
  void Next() override;
  void Previous() override;
  void SetNoWait() override { noWait_ = true; }

  // The rest of what a CD device offers (track starts, the track count, play from and seek to
  // an address), kept for the desktop and the tools although the turntable itself sends none.
  // Start of track t (1-based, as the disc numbers it), in the current format; 0 for a track
  // the disc does not hold.
  std::uint32_t TrackPosition(int track);
  int Tracks();
  // Play from an address in the current format to the end of the disc.
  void PlayFrom(std::uint32_t address);
  void Seek(std::uint32_t address);

 private:
  // Whether the transport command being sent waits: clears the one-shot no-wait setting.
  bool TakeWait();
  std::unique_ptr<PlaybackEngine> Start(std::shared_ptr<ReadAhead> reader);
  // What the drive holds now, when it holds a disc (and the component is open).
  std::optional<PlaybackEngine::Status> DiscStatus();
  void PlayOrSeek(bool playing, std::int32_t address, bool wait);

  std::string disc_;
  bool playsDrive_ = false;
  Clock& clock_;
  AudioSinkFactory makeSink_;
  std::unique_ptr<PlaybackEngine> engine_;
  DiscOpening opening_;
  TimeFormat format_ = TimeFormat::Tmsf;
  bool noWait_ = false;
  // A disc was changed and no mode query has seen the drive open yet.
  bool changing_ = false;
};

}  // namespace tornello
