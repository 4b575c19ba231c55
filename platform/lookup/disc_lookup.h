// Titles for pressed discs from MusicBrainz by disc ID, found on a thread of its own: the cache
// first, then at most one request a second to the web service. Every look-up that is not
// overtaken by a newer one is answered through a callback on that thread; a failure answers
// no titles and leaves one line on standard error.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/cd/disc/disc_toc.h"
#include "platform/handles/curl_handles.h"
#include "platform/lookup/disc_id.h"
#include "platform/lookup/http_get.h"

namespace tornello {

inline constexpr const char* kMusicBrainzUrl = "https://musicbrainz.org";

struct LookupSettings {
  std::string baseUrl = kMusicBrainzUrl;  // no trailing slash
  std::string userAgent;                  // "Ovirel-Tornello/1.0 ( contact )"
  std::filesystem::path cacheFolder;      // empty: nothing is cached
  HttpLimits limits;
  int requestIntervalMs = 1000;  // the least time from one request's start to the next one's
};

// TORNELLO_MUSICBRAINZ_URL when set and not empty, else MusicBrainz itself.
std::string LookupBaseUrl();

class DiscLookup {
 public:
  // Runs on the look-up thread with a request's number and the titles found (empty: none).
  using Answered = std::function<void(std::uint64_t request, const DiscTitles& titles)>;

  DiscLookup(LookupSettings settings, Answered answered);
  // Abandons a transfer under way and waits for the thread.
  ~DiscLookup();
  DiscLookup(const DiscLookup&) = delete;
  DiscLookup& operator=(const DiscLookup&) = delete;

  // Looks the disc up; a look-up asked for before and still running is abandoned, its answer
  // never given. Returns the request's number (from 1), which its answer carries.
  std::uint64_t Ask(const DiscToc& toc);

 private:
  struct Request {
    std::uint64_t number = 0;
    DiscIdToc toc;
  };

  void Run();
  // The titles for one disc, from the cache or the network. Called and returning with the lock
  // held, which is let go while the disc ID is made, the cache read and the network asked.
  DiscTitles Find(const Request& request, std::unique_lock<std::mutex>& lock);
  DiscTitles Fetch(const std::string& discId, int firstTrack, std::unique_lock<std::mutex>& lock);
  // Whether a newer request or the shutdown has overtaken request `number`.
  bool Overtaken(std::uint64_t number) const { return stop_ || asked_ != number; }

  CurlGlobal curl_;
  const LookupSettings settings_;
  const Answered answered_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> pending_;
  std::uint64_t asked_ = 0;  // the newest request's number
  bool stop_ = false;
  std::atomic<bool> cancel_ = false;  // abandons the transfer under way
  std::optional<std::chrono::steady_clock::time_point> lastRequest_;
  std::thread thread_;
};

}  // namespace tornello
