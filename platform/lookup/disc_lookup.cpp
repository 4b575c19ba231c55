/*
 * Serves look-ups from one worker thread that cares only for the newest request. Ask leaves a
 * numbered request in a single slot and wakes the thread; Run takes it, Find makes the disc ID and
 * tries the cache, and Fetch goes to the web service when the cache has nothing. One mutex guards
 * the slot, the request counter and the stop flag, and it is let go around slow work and the
 * callback. Before answering, Run therefore checks that the request's number is still the newest.
 */
#include "platform/lookup/disc_lookup.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "platform/lookup/release_titles.h"
#include "platform/lookup/title_cache.h"

namespace tornello {

namespace {

constexpr int kNotFound = 404;
constexpr int kOk = 200;

UnixSeconds Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Say(const std::string& discId, const std::string& what) {
  std::cerr << "tornello: no titles for disc " << discId << ": " << what << std::endl;
}

}  // namespace

std::string LookupBaseUrl() {
  // Trailing slashes are dropped because Fetch appends a path that begins with one.
  const char* url = std::getenv("TORNELLO_MUSICBRAINZ_URL");
  std::string base = url != nullptr && url[0] != '\0' ? url : kMusicBrainzUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// thread_ is the last member, so everything Run uses is constructed before the thread starts.
DiscLookup::DiscLookup(LookupSettings settings, Answered answered)
    : settings_(std::move(settings)), answered_(std::move(answered)), thread_([this] { Run(); }) {}

// Joining means a callback under way is waited for too, so the object must not be destroyed from
// inside its own callback.
DiscLookup::~DiscLookup() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    cancel_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t DiscLookup::Ask(const DiscToc& toc) {
  std::uint64_t number = 0;
  {
    const std::lock_guard lock(mutex_);
    // Raising the counter is what overtakes the older look-up. A request still in the slot is
    // replaced: if 1 and 2 are asked before the thread wakes, only 2 is looked up.
    number = ++asked_;
    pending_ = Request{number, DiscIdTocOf(toc)};
    cancel_ = true;
  }
  wake_.notify_all();
  return number;
}

void DiscLookup::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) return;
    const Request request = std::move(*pending_);
    pending_.reset();
    // Cleared under the lock that took the request, so a cancel set by a later Ask or the
    // destructor cannot be wiped out.
    cancel_ = false;
    const DiscTitles titles = Find(request, lock);
    if (Overtaken(request.number)) continue;
    // Released so that the callback may call Ask, which takes the same mutex.
    lock.unlock();
    answered_(request.number, titles);
    lock.lock();
  }
}

DiscTitles DiscLookup::Find(const Request& request, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const std::optional<std::string> discId = MusicBrainzDiscId(request.toc);
  std::optional<DiscTitles> cached;
  if (discId && !settings_.cacheFolder.empty())
    cached = TitleCache(settings_.cacheFolder).Find(*discId, Now());
  lock.lock();
  if (!discId) {
    std::cerr << "tornello: the disc's table of contents gives no disc ID" << std::endl;
    return {};
  }
  if (cached) return *cached;
  return Fetch(*discId, request.toc.first, lock);
}

DiscTitles DiscLookup::Fetch(const std::string& discId, int firstTrack,
                             std::unique_lock<std::mutex>& lock) {
  const std::uint64_t number = asked_;
  // MusicBrainz asks for no more than one request a second.
  if (lastRequest_) {
    // Counted from start to start: with 1000 ms, a request 300 ms after the last one waits 700
    // more. The wait releases the mutex, so a newer Ask or the shutdown can end it early.
    const auto due = *lastRequest_ + std::chrono::milliseconds(settings_.requestIntervalMs);
    wake_.wait_until(lock, due, [&] { return Overtaken(number); });
    if (Overtaken(number)) return {};
  }
  lastRequest_ = std::chrono::steady_clock::now();
  lock.unlock();
  const std::string url =
      settings_.baseUrl + "/ws/2/discid/" + discId + "?inc=recordings+artist-credits&fmt=json";
  const HttpAnswer answer = HttpGet(url, settings_.userAgent, settings_.limits, cancel_);
  std::optional<DiscTitles> titles;
  std::string fault;
  if (!answer.error.empty()) {
    fault = answer.error;
  } else if (answer.status == kNotFound) {
    // An unknown disc is an answer, not a fault: the empty titles are cached below, which a fault
    // never is.
    titles = DiscTitles{};
  } else if (answer.status != kOk) {
    fault = "the server answered " + std::to_string(answer.status);
  } else {
    try {
      titles = ReleaseTitles(answer.body, discId, firstTrack);
    } catch (const std::exception& error) {
      fault = error.what();
    }
  }
  if (titles && !settings_.cacheFolder.empty()) {
    try {
      TitleCache(settings_.cacheFolder).Store(discId, *titles, Now());
    } catch (const std::exception& error) {
      std::cerr << "tornello: " << error.what() << std::endl;
    }
  }
  lock.lock();
  if (Overtaken(number)) return {};
  if (!fault.empty()) {
    Say(discId, fault);
    return {};
  }
  if (titles->Empty()) Say(discId, "MusicBrainz does not know it");
  return *titles;
}

}  // namespace tornello
