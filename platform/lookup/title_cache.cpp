/*
 * Keeps each disc's titles as a JSON object with the time of storing, the disc's pair and the
 * tracks keyed by number. Store and Find must agree on that layout: Find treats a file it cannot
 * read that way as a miss, while Store reports failure by throwing. No lock or open file is held
 * between calls.
 */
#include "platform/lookup/title_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace tornello {

namespace {

using nlohmann::json;

json PairJson(const TitlePair& pair) {
  return {{"title", pair.title}, {"performer", pair.performer}};
}

TitlePair PairOf(const json& value) {
  return {value.value("title", ""), value.value("performer", "")};
}

}  // namespace

std::filesystem::path DefaultCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return std::filesystem::path(cache) / "tornello";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0')
    return std::filesystem::path(home) / ".cache" / "tornello";
  return {};
}

// The ID becomes the file name as it stands, so it must hold no slash.
std::filesystem::path TitleCache::FileOf(const std::string& discId) const {
  return folder_ / (discId + ".json");
}

std::optional<DiscTitles> TitleCache::Find(const std::string& discId, UnixSeconds now) const {
  std::ifstream in(FileOf(discId), std::ios::binary);
  if (!in) return std::nullopt;
  try {
    const json stored = json::parse(in);
    DiscTitles titles;
    titles.disc = PairOf(stored.at("disc"));
    for (const auto& [number, pair] : stored.at("tracks").items()) {
      // JSON keys are text, so "7" is turned back into 7; a key that is no number throws and ends
      // as a miss.
      const int track = std::stoi(number);
      if (track < 1 || track > 99) return std::nullopt;
      titles.tracks[track] = PairOf(pair);
    }
    // Only empty titles age: stored at second 0, they hold up to 86399 and are a miss from 86400.
    // Titles once found do not expire.
    if (titles.Empty() && now - stored.at("stored").get<UnixSeconds>() >= kNotFoundLifetimeS)
      return std::nullopt;
    return titles;
  } catch (const std::exception&) {
    // A damaged file is as good as none: the next answer replaces it.
    return std::nullopt;
  }
}

void TitleCache::Store(const std::string& discId, const DiscTitles& titles, UnixSeconds now) const {
  json tracks = json::object();
  for (const auto& [number, pair] : titles.tracks) tracks[std::to_string(number)] = PairJson(pair);
  const json stored = {{"stored", now}, {"disc", PairJson(titles.disc)}, {"tracks", tracks}};
  const std::filesystem::path file = FileOf(discId);
  std::filesystem::path temporary = file;
  // The process ID keeps two running programs off each other's temporary file. It sits beside the
  // final file, so the rename stays within one file system.
  temporary += ".tmp" + std::to_string(::getpid());
  std::error_code error;
  // A failure here is not looked at, because opening the temporary file then fails and is reported
  // below.
  std::filesystem::create_directories(folder_, error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << stored.dump() << '\n';
    // Closed before the check, since a full disk may show only when buffered data is flushed.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      throw std::runtime_error(temporary.string() + ": cannot be written");
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    // On either failure the temporary file is removed and the entry stored earlier stays as it
    // was.
    std::filesystem::remove(temporary, error);
    throw std::runtime_error(file.string() + ": cannot be written");
  }
}

}  // namespace tornello
