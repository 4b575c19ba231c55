// What the desktop's media controls ask of the player.
#pragma once

namespace tornello {

enum class MediaCommand { Play, Pause, PlayPause, Stop, Next, Previous, Quit };

}  // namespace tornello
