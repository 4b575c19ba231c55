#include "platform/desktop/sound_identity.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace tornello {

void IdentifySoundStreams(const std::string& appName, const std::string& iconName) {
  SDL_SetHint(SDL_HINT_APP_NAME, appName.c_str());
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.c_str());
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, appName.c_str());
  // The sound server's client library adds these to every stream of the program, the effects'
  // too, which SDL's hints do not reach; the name and icon replace what a library chose, the
  // role only fills a gap. What the user set stays.
  const std::string identity =
      "application.name='" + appName + "' application.icon_name='" + iconName + "'";
  setenv("PULSE_PROP_OVERRIDE", identity.c_str(), 0);
  setenv("PULSE_PROP", "media.role=music", 0);
}

void NameCdStream(const std::string& streamName) {
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, streamName.c_str());
}

}  // namespace tornello
