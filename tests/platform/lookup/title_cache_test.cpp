// The look-up's cache: answers kept per disc ID, "not found" for a day, files replaced whole.
#include "platform/lookup/title_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "tests/platform/lookup/scratch_folder.h"

namespace tornello {
namespace {

constexpr const char* kDiscId = "49HHV7Eb8UKF3aQiNmu1GR8vKTY-";
// Find and Store take the time as an argument, so lifetimes are tested from this fixed moment
// without waiting.
constexpr UnixSeconds kThen = 1'800'000'000;

// A gap in the track numbers, letters beyond ASCII and an empty performer must all come back from
// the file unchanged.
DiscTitles Titles() {
  DiscTitles titles;
  titles.disc = {"Songs of the Turntable", "Ada Groove & The Styli"};
  titles.tracks[1] = {"Needle Drop", "Ada Groove"};
  titles.tracks[12] = {"Groove Café – Ünïcode", ""};
  return titles;
}

// Neither level of folder_ exists at first, so Store has to make both.
class TitleCacheTest : public ::testing::Test {
 protected:
  test::ScratchFolder scratch_;
  std::filesystem::path folder_ = scratch_.Path() / "cache" / "tornello";
  TitleCache cache_{folder_};
};

TEST_F(TitleCacheTest, KeepsTitlesForGoodAndNotFoundForADay) {
  EXPECT_FALSE(cache_.Find(kDiscId, kThen));
  cache_.Store(kDiscId, Titles(), kThen);
  EXPECT_EQ(cache_.Find(kDiscId, kThen + 365 * kNotFoundLifetimeS), Titles());

  const std::string unknown = "unknownDiscXXXXXXXXXXXXXXXX-";
  cache_.Store(unknown, {}, kThen);
  EXPECT_EQ(cache_.Find(unknown, kThen + kNotFoundLifetimeS - 1), DiscTitles{});
  // The lifetime's end is exclusive: one second earlier the entry still counts, at exactly
  // kNotFoundLifetimeS it is gone.
  EXPECT_FALSE(cache_.Find(unknown, kThen + kNotFoundLifetimeS));
}

TEST_F(TitleCacheTest, OneFilePerDiscWrittenWholeAndNothingElseLeft) {
  cache_.Store(kDiscId, {}, kThen);
  cache_.Store(kDiscId, Titles(), kThen);
  // Lists the whole folder, so a temporary file left by either Store would show up beside the one
  // answer.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{std::string(kDiscId) + ".json"});
  EXPECT_EQ(cache_.Find(kDiscId, kThen), Titles());
}

TEST_F(TitleCacheTest, ADamagedFileCountsAsNone) {
  cache_.Store(kDiscId, Titles(), kThen);
  // In turn: an empty file, JSON cut off, a track numbered 0, and no "stored" time.
  const std::vector<std::string> damaged = {
      "", "{\"stored\": 1, \"disc\": {", "{\"stored\": 1, \"disc\": {}, \"tracks\": {\"0\": {}}}",
      "{\"disc\": {}, \"tracks\": {}}"};
  for (const std::string& text : damaged) {
    std::ofstream(folder_ / (std::string(kDiscId) + ".json"), std::ios::trunc) << text;
    EXPECT_FALSE(cache_.Find(kDiscId, kThen)) << text;
  }
}

TEST_F(TitleCacheTest, AFolderThatCannotBeWrittenIsReported) {
  // A plain file takes the name of folder_'s parent, so the folder cannot be made whatever the
  // user's rights.
  std::ofstream(scratch_.Path() / "cache") << "a file where the folder would go";
  EXPECT_THROW(cache_.Store(kDiscId, Titles(), kThen), std::runtime_error);
}

TEST(DefaultCacheFolder, FollowsXdgCacheHomeElseHome) {
  // Copied into strings, because setenv may invalidate what getenv returned; xdg itself is later
  // only compared with null.
  const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  const char* xdg = getenv("XDG_CACHE_HOME");
  const std::string savedXdg = xdg != nullptr ? xdg : "";
  setenv("HOME", "/home/ada", 1);
  setenv("XDG_CACHE_HOME", "/var/cache/ada", 1);
  EXPECT_EQ(DefaultCacheFolder(), "/var/cache/ada/tornello");
  // A relative XDG_CACHE_HOME is passed over as if it were unset.
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(DefaultCacheFolder(), "/home/ada/.cache/tornello");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(DefaultCacheFolder(), "/home/ada/.cache/tornello");
  // With neither variable to go by, the result is an empty path.
  unsetenv("HOME");
  EXPECT_EQ(DefaultCacheFolder(), "");
  setenv("HOME", home.c_str(), 1);
  if (xdg != nullptr) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

}  // namespace
}  // namespace tornello
