/*
 * Asks the session bus whether the media control's name has an owner and, if so, sends that owner
 * first the URI and then the request to raise its window. An sdbus error at any step, from
 * connecting to the last reply, becomes the answer false.
 */
#include "platform/desktop/running_player.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

#include "platform/desktop/media_control.h"

namespace tornello {

namespace {

// A player that takes longer than this is as good as gone.
constexpr std::chrono::seconds kAnswerWithin{5};

}  // namespace

bool HandToRunningPlayer(const std::string& uri) {
  try {
    const auto connection = sdbus::createSessionBusConnection();
    const auto bus =
        sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    bool running = false;
    bus->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string(MediaControl::kBusName))
        .storeResultsTo(running);
    if (!running) return false;
    const auto player =
        sdbus::createProxy(*connection, MediaControl::kBusName, MediaControl::kObjectPath);
    // Each call waits for its reply, and a timeout throws, so Raise is not sent after a failed
    // OpenUri.
    if (!uri.empty()) {
      player->callMethod("OpenUri")
          .onInterface(MediaControl::kPlayerInterface)
          .withTimeout(kAnswerWithin)
          .withArguments(uri);
    }
    player->callMethod("Raise")
        .onInterface(MediaControl::kRootInterface)
        .withTimeout(kAnswerWithin);
    return true;
  } catch (const sdbus::Error&) {
    return false;
  }
}

}  // namespace tornello
