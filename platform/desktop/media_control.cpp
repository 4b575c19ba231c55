/*
 * Puts the player on the session bus as an MPRIS media player, served by a thread of its own. The
 * program publishes its state into a copy guarded by a mutex and wakes the thread through an
 * eventfd; the thread compares that copy with what it last announced and signals the differences.
 * Clients' calls go the other way: they are handled on the same thread and passed on to
 * MediaRequests. A bus error ends the service and leaves the rest of the program running.
 */
#include "platform/desktop/media_control.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/suspend_inhibit.h"
#include "platform/handles/fd_handle.h"

namespace tornello {

namespace {

constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// MetadataOf builds ids from this prefix and TrackOfId takes them apart, so the two must agree:
// track 7 is /org/tornello/track/7.
constexpr const char* kTrackPath = "/org/tornello/track/";

constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
// The URI schemes a dropped disc can come as.
const std::vector<std::string> kUriSchemes = {"file", "cdda"};

using Metadata = std::map<std::string, sdbus::Variant>;

Metadata MetadataOf(const NowPlaying& now) {
  Metadata data;
  // Track 0 stands for no disc: the answer is then the NoTrack id alone, without length or names.
  if (now.track == 0) {
    data["mpris:trackid"] = sdbus::Variant(sdbus::ObjectPath(kNoTrack));
    return data;
  }
  data["mpris:trackid"] = sdbus::Variant(sdbus::ObjectPath(kTrackPath + std::to_string(now.track)));
  data["mpris:length"] = sdbus::Variant(now.lengthUs);
  data["xesam:trackNumber"] = sdbus::Variant(std::int32_t{now.track});
  if (!now.title.empty()) data["xesam:title"] = sdbus::Variant(now.title);
  if (!now.album.empty()) data["xesam:album"] = sdbus::Variant(now.album);
  if (!now.artist.empty())
    data["xesam:artist"] = sdbus::Variant(std::vector<std::string>{now.artist});
  return data;
}

// What a change from `before` to `after` must be announced as.
std::vector<std::string> ChangedProperties(const NowPlaying& before, const NowPlaying& after) {
  std::vector<std::string> names;
  if (before.playing != after.playing || before.paused != after.paused)
    names.emplace_back("PlaybackStatus");
  // The three Can properties depend on whether there is a track, so they are announced along with
  // the metadata, even if their values stayed the same. A change of positionUs alone yields no
  // name.
  if (before.track != after.track || before.lengthUs != after.lengthUs ||
      before.title != after.title || before.album != after.album || before.artist != after.artist) {
    names.emplace_back("Metadata");
    names.emplace_back("CanGoNext");
    names.emplace_back("CanGoPrevious");
    names.emplace_back("CanPlay");
  }
  return names;
}

const char* StatusName(const NowPlaying& now) {
  // The playing flag wins: paused counts only while it is false.
  if (now.playing) return "Playing";
  return now.paused ? "Paused" : "Stopped";
}

// The track number of one of our track ids; nullopt for any other path.
std::optional<int> TrackOfId(const std::string& path) {
  const std::string prefix = kTrackPath;
  // One or two digits must follow the prefix, which also keeps the sum below small: "12" gives 1,
  // then 1 * 10 + 2 = 12. A longer number, or the bare prefix, is refused.
  if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size() || path.size() > prefix.size() + 2)
    return std::nullopt;
  int track = 0;
  for (char c : path.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    track = track * 10 + (c - '0');
  }
  return track;
}

bool SupportedUri(const std::string& uri) {
  return std::any_of(kUriSchemes.begin(), kUriSchemes.end(),
                     [&](const std::string& scheme) { return uri.rfind(scheme + "://", 0) == 0; });
}

}  // namespace

// Owns the bus connection and the thread that serves it. Publish and Seeked may be called from
// other threads, as they only store values under the mutex and wake that thread.
class MediaControl::Service {
 public:
  Service(std::string identity, std::string desktopEntry, std::vector<std::string> mimeTypes,
          MediaRequests& requests)
      : identity_(std::move(identity)),
        desktopEntry_(std::move(desktopEntry)),
        mimeTypes_(std::move(mimeTypes)),
        requests_(requests),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        thread_([this] { Run(); }) {}

  // The flag is set before the wake, so the woken thread is sure to see it. Once join returns, no
  // handler can call requests_ any more; a handler that waited for the destroying thread would
  // deadlock here.
  ~Service() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    thread_.join();
  }

  void Publish(const NowPlaying& now) {
    {
      std::lock_guard lock(mutex_);
      if (now == now_) return;
      // A new state with nothing to announce, such as a moved position, is stored for the getters
      // without waking the thread.
      const bool announce = !ChangedProperties(now_, now).empty();
      now_ = now;
      if (!announce) return;
    }
    Wake();
  }

  void Seeked(std::int64_t positionUs) {
    {
      std::lock_guard lock(mutex_);
      // Only the latest position is kept: two seeks before the thread comes round give one signal,
      // with the second position.
      seeked_ = positionUs;
    }
    Wake();
  }

 private:
  void Wake() {
    const std::uint64_t one = 1;
    // A full counter already wakes the thread.
    if (wake_ && write(wake_.Get(), &one, sizeof one) < 0) return;
  }

  // Hands out a copy, so that callers work on one consistent state without holding the lock.
  NowPlaying Now() {
    std::lock_guard lock(mutex_);
    return now_;
  }

  double Volume() {
    std::lock_guard lock(mutex_);
    return volume_;
  }

  // Above 1.0 is taken as 1.0, below 0 (and anything not a number) as 0.
  void SetVolume(double volume) {
    // NaN is tested for first because clamp's comparisons would let it through.
    volume = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    {
      std::lock_guard lock(mutex_);
      volume_ = volume;
    }
    // Called with the lock released, so a request that leads back into Publish cannot deadlock on
    // it. The wake then lets Serve announce the new level.
    requests_.SetVolume(volume);
    Wake();
  }

  void Run() {
    try {
      Serve();
    } catch (const sdbus::Error&) {
      // No session bus, or it went away: the program goes on without desktop control.
    }
    // The inhibitor and the object were both made on the connection, so they go before it.
    inhibit_.reset();
    object_.reset();
    connection_.reset();
  }

  void Serve() {
    // Without the eventfd the destructor could not wake the thread out of poll, so the service
    // does not start.
    if (!wake_) return;
    connection_ = sdbus::createSessionBusConnection();
    object_ = sdbus::createObject(*connection_, kObjectPath);
    RegisterRoot();
    RegisterPlayer();
    // Methods, signals and properties have to be registered before this call, which exports them
    // together.
    object_->finishRegistration();
    // Named only once the object answers: a client that sees the name finds the player.
    try {
      connection_->requestName(kBusName);
    } catch (const sdbus::Error&) {
      // Another copy of the program holds the name: this one takes its own.
      connection_->requestName(std::string(kBusName) + ".instance" + std::to_string(getpid()));
    }
    inhibit_ = std::make_unique<SuspendInhibit>(*connection_);

    // What clients were last told. Changes between two rounds merge: track 3 to 4 to 5 is
    // announced once, as 5.
    NowPlaying announced = Now();
    double announcedVolume = Volume();
    for (;;) {
      // Empties the queue before sleeping: messages already read from the socket would not make
      // poll return.
      while (connection_->processPendingRequest()) {
      }
      std::optional<std::int64_t> seeked;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Taking the value clears it, so one seek is signalled once.
        seeked = std::exchange(seeked_, std::nullopt);
      }
      const NowPlaying now = Now();
      std::vector<std::string> changed = ChangedProperties(announced, now);
      if (const double volume = Volume(); volume != announcedVolume) {
        changed.emplace_back("Volume");
        announcedVolume = volume;
      }
      if (seeked)
        object_->emitSignal("Seeked").onInterface(kPlayerInterface).withArguments(*seeked);
      if (now.playing != announced.playing) {
        if (now.playing) {
          inhibit_->Hold("Playing a disc");
        } else {
          inhibit_->Release();
        }
      }
      announced = now;
      if (!changed.empty()) {
        object_->emitPropertiesChangedSignal(kPlayerInterface, changed);
        // Another round before sleeping deals with what arrived during the sending; with announced
        // now up to date, it sleeps unless something new has changed.
        continue;
      }
      const sdbus::IConnection::PollData bus = connection_->getEventLoopPollData();
      pollfd fds[2] = {{bus.fd, bus.events, 0}, {wake_.Get(), POLLIN, 0}};
      // An interrupted poll leaves revents at 0 and simply starts another round; other failures
      // end the service.
      if (poll(fds, 2, bus.getPollTimeout()) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) {
        std::uint64_t count;
        // Reading resets the counter, however many wakes it holds; left unread, it would make poll
        // return at once for ever.
        if (read(wake_.Get(), &count, sizeof count) < 0) continue;
      }
    }
  }

  void Command(const char* name, MediaCommand command) {
    object_->registerMethod(name).onInterface(kPlayerInterface).implementedAs([this, command] {
      requests_.Command(command);
    });
  }

  // The D-Bus type follows from T, so the literal matters: 1.0 is sent as a double, 1 would be an
  // integer.
  template <typename T>
  void Constant(const char* interface, const char* name, T value) {
    object_->registerProperty(name).onInterface(interface).withGetter([value] { return value; });
  }

  void RegisterRoot() {
    object_->registerMethod("Raise").onInterface(kRootInterface).implementedAs([this] {
      requests_.Raise();
    });
    object_->registerMethod("Quit").onInterface(kRootInterface).implementedAs([this] {
      requests_.Command(MediaCommand::Quit);
    });
    Constant(kRootInterface, "CanQuit", true);
    Constant(kRootInterface, "CanRaise", true);
    Constant(kRootInterface, "HasTrackList", false);
    Constant(kRootInterface, "Identity", identity_);
    Constant(kRootInterface, "DesktopEntry", desktopEntry_);
    Constant(kRootInterface, "SupportedUriSchemes", kUriSchemes);
    Constant(kRootInterface, "SupportedMimeTypes", mimeTypes_);
  }

  void RegisterPlayer() {
    Command("Play", MediaCommand::Play);
    Command("Pause", MediaCommand::Pause);
    Command("PlayPause", MediaCommand::PlayPause);
    Command("Stop", MediaCommand::Stop);
    Command("Next", MediaCommand::Next);
    Command("Previous", MediaCommand::Previous);
    object_->registerMethod("Seek")
        .onInterface(kPlayerInterface)
        .implementedAs([this](std::int64_t offsetUs) { requests_.Seek(offsetUs); });
    // A track id of another track, or of none, is ignored, as is a negative position.
    object_->registerMethod("SetPosition")
        .onInterface(kPlayerInterface)
        .implementedAs([this](const sdbus::ObjectPath& trackId, std::int64_t positionUs) {
          // Only the form of the id is checked here; the number goes along so that the receiver
          // can compare it with the current track.
          const std::optional<int> track = TrackOfId(trackId);
          if (track && positionUs >= 0) requests_.SetPosition(*track, positionUs);
        });
    object_->registerMethod("OpenUri")
        .onInterface(kPlayerInterface)
        .implementedAs([this](const std::string& uri) {
          // Thrown inside a handler, this becomes the error reply to the client and does not end
          // Serve.
          if (!SupportedUri(uri)) throw sdbus::Error(kInvalidArgs, "not a file:// or cdda:// URI");
          requests_.OpenUri(uri);
        });
    object_->registerSignal("Seeked").onInterface(kPlayerInterface).withParameters<std::int64_t>();

    object_->registerProperty("PlaybackStatus").onInterface(kPlayerInterface).withGetter([this] {
      return std::string(StatusName(Now()));
    });
    object_->registerProperty("Metadata").onInterface(kPlayerInterface).withGetter([this] {
      return MetadataOf(Now());
    });
    // Answers with the last published position; clients are told of jumps through Seeked.
    object_->registerProperty("Position").onInterface(kPlayerInterface).withGetter([this] {
      return Now().positionUs;
    });
    const auto hasDisc = [this] { return Now().track != 0; };
    object_->registerProperty("CanGoNext").onInterface(kPlayerInterface).withGetter(hasDisc);
    object_->registerProperty("CanGoPrevious").onInterface(kPlayerInterface).withGetter(hasDisc);
    // Start works without a disc too, as the button does, but a client then offers nothing to play.
    object_->registerProperty("CanPlay").onInterface(kPlayerInterface).withGetter(hasDisc);
    Constant(kPlayerInterface, "CanPause", true);
    Constant(kPlayerInterface, "CanSeek", true);
    Constant(kPlayerInterface, "CanControl", true);
    Constant(kPlayerInterface, "Rate", 1.0);
    Constant(kPlayerInterface, "MinimumRate", 1.0);
    Constant(kPlayerInterface, "MaximumRate", 1.0);
    // A client that writes 1.5 reads back 1.0, as the setter stores the clamped level.
    object_->registerProperty("Volume")
        .onInterface(kPlayerInterface)
        .withGetter([this] { return Volume(); })
        .withSetter([this](const double& volume) { SetVolume(volume); });
  }

  const std::string identity_;
  const std::string desktopEntry_;
  const std::vector<std::string> mimeTypes_;
  // Not owned: must outlive the service, whose handlers use it until the thread has been joined.
  MediaRequests& requests_;
  UniqueFd wake_;
  // Guards now_, volume_, seeked_ and stopping_.
  std::mutex mutex_;
  NowPlaying now_;
  double volume_ = 1.0;
  std::optional<std::int64_t> seeked_;
  bool stopping_ = false;
  // Used on the service's thread only.
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IObject> object_;
  std::unique_ptr<SuspendInhibit> inhibit_;
  // Declared last because members are built in this order: Run starts at once and uses those
  // above.
  std::thread thread_;
};

MediaControl::MediaControl(std::string identity, std::string desktopEntry,
                           std::vector<std::string> mimeTypes, MediaRequests& requests)
    : service_(std::make_unique<Service>(std::move(identity), std::move(desktopEntry),
                                         std::move(mimeTypes), requests)) {}

// Defined here, where Service is complete, as unique_ptr needs to delete it.
MediaControl::~MediaControl() = default;

void MediaControl::Publish(const NowPlaying& now) { service_->Publish(now); }

void MediaControl::Seeked(std::int64_t positionUs) { service_->Seeked(positionUs); }

}  // namespace tornello
