// What the desktop sees of the player: the media control service on the session bus and the
// window's title, both following the turntable and the disc.
#pragma once

#include <memory>
#include <string>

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

class DesktopLink {
 public:
  // Commands from the desktop go to the application's loop. Every reference must outlive the
  // link. With look-up settings, pressed discs without titles of their own are looked up.
  DesktopLink(TApplication& application, TDXDraw& display, TMediaPlayer& cd,
              const PlayerState& state, std::optional<LookupSettings> lookup);

  // Tells the desktop what has changed; called on the loop's thread after each event or tick.
  void Update();

 private:
  TApplication& application_;
  TDXDraw& display_;
  TMediaPlayer& cd_;
  const PlayerState& state_;
  MediaControl control_;
  std::unique_ptr<TitleLookup> titles_;
  std::string title_;
  std::string streamName_;
  // What was described last.
  bool described_ = false;
  bool describedPlaying_ = false;
  DiscPlace describedPlace_;
};

}  // namespace tornello
