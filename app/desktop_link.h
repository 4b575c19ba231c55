// What the desktop sees of the player: the media control service on the session bus and the
// window's title, both following the turntable and the disc.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/title_lookup.h"
#include "platform/cd/media_player.h"
#include "platform/desktop/media_control.h"
#include "platform/video/application.h"
#include "platform/video/display.h"
#include "player/player_state.h"

namespace tornello {

// The turntable's state and the disc's place as the desktop is told them. `playing` is the
// turntable's START/STOP state; the track is the one the disc stands in.
NowPlaying DescribeNowPlaying(bool playing, const DiscPlace& place);

// What the CD's sound stream is called: the track's title, else its number.
std::string StreamName(const NowPlaying& now);

// "Track title – <caption>" while a titled track plays, else the caption alone.
std::string WindowTitle(const NowPlaying& now, const std::string& caption);

// The desktop entry's MIME types, which OpenUri takes.
const std::vector<std::string>& DesktopMimeTypes();

class DesktopLink final : private MediaRequests {
 public:
  // Requests from the desktop are carried out on the application's loop: the transport
  // commands and the discs to open by form, the seeks here, the volume by setVolume (0..1).
  // With look-up settings, pressed discs without titles of their own are looked up. Every
  // reference must outlive the link.
  DesktopLink(TApplication& application, TDXDraw& display, TMediaPlayer& cd,
              const PlayerState& state, FormEvents& form, std::function<void(double)> setVolume,
              std::optional<LookupSettings> lookup);

  // Tells the desktop what has changed; called on the loop's thread after each event or tick.
  void Update();

 private:
  void Command(MediaCommand command) override;
  void Seek(std::int64_t offsetUs) override;
  void SetPosition(int track, std::int64_t positionUs) override;
  void OpenUri(const std::string& uri) override;
  void Raise() override;
  void SetVolume(double volume) override;
  // Seeks and plays on there if the disc plays: to frame, clamped to the disc.
  void MoveDisc(const DiscPlace& place, std::int64_t frame);
  NowPlaying Describe(const DiscPlace& place) const;
  // The disc's place while the turntable plays or pauses; nullopt when a seek has no place.
  std::optional<DiscPlace> SeekablePlace();

  TApplication& application_;
  TDXDraw& display_;
  TMediaPlayer& cd_;
  const PlayerState& state_;
  FormEvents& form_;
  std::function<void(double)> setVolume_;
  MediaControl control_;
  NowPlaying now_;
  std::unique_ptr<TitleLookup> titles_;
  std::string title_;
  std::string streamName_;
  // What was described last.
  bool described_ = false;
  bool describedPlaying_ = false;
  bool describedPaused_ = false;
  DiscPlace describedPlace_;
};

}  // namespace tornello
