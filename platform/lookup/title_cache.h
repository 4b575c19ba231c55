// Answers of disc-ID look-ups kept on disk: one small JSON file per disc ID in a folder of its
// own, each written whole to a temporary file and renamed over the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cd/disc/disc_titles.h"

namespace tornello {

// Seconds since the epoch.
using UnixSeconds = std::int64_t;

// How long "MusicBrainz does not know this disc" is believed: a day.
inline constexpr UnixSeconds kNotFoundLifetimeS = 24 * 60 * 60;

// $XDG_CACHE_HOME/tornello, else $HOME/.cache/tornello; empty when neither is set (an
// XDG_CACHE_HOME that is not absolute counts as unset).
std::filesystem::path DefaultCacheFolder();

class TitleCache {
 public:
  // The folder is made when the first answer is stored.
  explicit TitleCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The titles stored for the disc (empty ones for "not found" younger than a day); nullopt
  // when nothing usable is stored. now: the present time.
  std::optional<DiscTitles> Find(const std::string& discId, UnixSeconds now) const;
  // Keeps the titles (empty: not found) as of `now`. Throws std::runtime_error naming the file
  // when it cannot be written.
  void Store(const std::string& discId, const DiscTitles& titles, UnixSeconds now) const;

 private:
  std::filesystem::path FileOf(const std::string& discId) const;

  std::filesystem::path folder_;
};

}  // namespace tornello
