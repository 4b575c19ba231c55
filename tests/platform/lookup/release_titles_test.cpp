// Reading MusicBrainz's answer to a disc-ID look-up, as its JSON web service documents it.
#include "platform/lookup/release_titles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tornello {
namespace {

constexpr const char* kDiscId = "49HHV7Eb8UKF3aQiNmu1GR8vKTY-";

// The documented shape, with the disc ID put in where the file leaves it open.
std::string Answer(const std::string& discId) {
  std::ifstream in(TORNELLO_SOURCE_DIR "/tests/platform/lookup/discid_answer.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string answer = text.str();
  for (auto at = answer.find("@DISCID@"); at != std::string::npos; at = answer.find("@DISCID@"))
    answer.replace(at, 8, discId);
  return answer;
}

TEST(ReleaseTitles, TakesTheFirstReleaseWithAMediumListingTheDisc) {
  // The first release lists another disc; the second one's second medium lists this disc, and
  // a later reissue that lists it too is left alone.
  const DiscTitles titles = ReleaseTitles(Answer(kDiscId), kDiscId, 1);
  EXPECT_EQ(titles.disc, (TitlePair{"Songs of the Turntable", "Ada Groove & The Styli"}));
  const std::map<int, TitlePair> tracks = {
      {1, {"Needle Drop", "Ada Groove & The Styli"}},
      {2, {"Groove Café – Ünïcode", "Ada Groove feat. Bo Platter"}},
      {3, {"Run-Out Groove", "Ada Groove & The Styli"}},
  };
  EXPECT_EQ(titles.tracks, tracks);
}

TEST(ReleaseTitles, NumbersTracksFromTheDiscsFirstTrack) {
  const DiscTitles titles = ReleaseTitles(Answer(kDiscId), kDiscId, 5);
  ASSERT_EQ(titles.tracks.size(), 3U);
  EXPECT_EQ(titles.tracks.begin()->first, 5);
  EXPECT_EQ(titles.tracks.at(7).title, "Run-Out Groove");
}

TEST(ReleaseTitles, NoMediumListingTheDiscGivesNoTitles) {
  EXPECT_TRUE(ReleaseTitles(Answer(kDiscId), "someOtherDiscIdXXXXXXXXXXXX-", 1).Empty());
  EXPECT_TRUE(ReleaseTitles(R"({"releases": []})", kDiscId, 1).Empty());
}

TEST(ReleaseTitles, RefusesWhatIsNotAnAnswer) {
  const std::vector<std::string> texts = {
      "",
      R"({"releases": [{"title": "cut off)",
      "<html>Service unavailable</html>",
      R"({"error": "Not Found"})",
      R"([1, 2, 3])",
      R"({"releases": [{"title": 7, "media": [{"discs": [{"id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"}]}]}]})",
  };
  for (const std::string& text : texts)
    EXPECT_THROW(ReleaseTitles(text, kDiscId, 1), std::runtime_error) << text;
}

}  // namespace
}  // namespace tornello
