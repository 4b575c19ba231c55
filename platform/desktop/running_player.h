// Finding the copy of the player that already runs in this user's session, on the session bus,
// and handing it a disc.
#pragma once

#include <string>

namespace tornello {

// When a player holds the media control's name on the session bus: asks it to open uri (a
// file:// or cdda:// URI; nothing when empty) and to raise its window, and answers true.
// False without a session bus, without such a player, or when it does not answer within a few
// seconds: the caller then runs a turntable of its own.
bool HandToRunningPlayer(const std::string& uri);

}  // namespace tornello
