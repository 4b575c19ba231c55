// The look-up thread against a stand-in for MusicBrainz on 127.0.0.1: titles, the cache, the
// failures a network and a web service can give, the request rate and a disc that changes
// while its look-up runs.
#include "platform/lookup/disc_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/lookup/title_cache.h"
#include "tests/platform/lookup/musicbrainz_server.h"
#include "tests/platform/lookup/scratch_folder.h"

namespace tornello {
namespace {

using namespace std::chrono_literals;

// kIdA and kIdB are the IDs computed from DiscA and DiscB. They also name the answer files, so a
// table and its ID must change together.
constexpr const char* kIdA = "49HHV7Eb8UKF3aQiNmu1GR8vKTY-";
constexpr const char* kIdB = "_yAXfVnnTNhes3fyK7A6yEmZfnA-";
constexpr const char* kUserAgent = "Ovirel-Tornello/0.1.0 ( maintainers@tornello.invalid )";

DiscToc DiscA() {
  return DiscToc({{1, 150}, {2, 15363}, {3, 32314}, {4, 46592}, {5, 63414}, {6, 80489}}, 95462);
}
// Track 4 is data, so the ID covers three audio tracks with their lead-out at 60000 - 11400 =
// 48600.
DiscToc DiscB() { return DiscToc({{1, 150}, {2, 15000}, {3, 30000}, {4, 60000, false}}, 90000); }

// One call of the look-up's callback: the number Ask returned for the request, and the titles
// found.
struct Answer {
  std::uint64_t request;
  DiscTitles titles;
};

// Gives each test its own server, answers and cache. The callback adds to got_ under mutex_ and
// notifies answered_, while the test's thread waits in WaitForAnswers. Tests keep the DiscLookup
// in a local variable, so it is destroyed before the members its callback uses.
class DiscLookupTest : public ::testing::Test {
 protected:
  DiscLookupTest() {
    // Members are built before this body runs, so the server is already up when its folder is made
    // and filled.
    std::filesystem::create_directories(answers_);
    for (const char* id : {kIdA, kIdB})
      std::filesystem::copy_file(TORNELLO_SOURCE_DIR "/tests/platform/lookup/discid_answer.json",
                                 answers_ / (std::string(id) + ".json"));
  }

  LookupSettings Settings(long timeoutMs = 5000) const {
    LookupSettings settings;
    settings.baseUrl = server_.BaseUrl();
    settings.userAgent = kUserAgent;
    settings.cacheFolder = cache_;
    settings.limits.timeoutMs = timeoutMs;
    // 1 << 20 is 1048576, the number the oversized answer's message must name.
    settings.limits.maxBytes = 1 << 20;
    return settings;
  }
  std::unique_ptr<DiscLookup> Start(long timeoutMs = 5000) {
    return std::make_unique<DiscLookup>(Settings(timeoutMs),
                                        [this](std::uint64_t request, const DiscTitles& titles) {
                                          const std::lock_guard lock(mutex_);
                                          got_.push_back({request, titles});
                                          answered_.notify_all();
                                        });
  }
  // Waits up to ten seconds for the count of answers to reach n.
  std::vector<Answer> WaitForAnswers(std::size_t n) {
    std::unique_lock lock(mutex_);
    // The count is checked before the first wait, so an answer that came earlier is not missed. On
    // a timeout the answers so far are returned, which is why callers check the size.
    answered_.wait_for(lock, 10s, [&] { return got_.size() >= n; });
    return got_;
  }
  // Writes the file "mode", or "<discId>.mode" when an ID is given. The stream truncates, so a new
  // mode replaces the last, and it closes within the statement, so the mode is on disk before the
  // next request.
  void SetMode(const std::string& mode, const std::string& discId = "") {
    std::ofstream(answers_ / (discId.empty() ? "mode" : discId + ".mode")) << mode;
  }
  // Reads the folder through a cache of its own. No value means nothing was stored; a value with
  // empty titles means "not found" was stored.
  std::optional<DiscTitles> Cached(const std::string& discId) const {
    return TitleCache(cache_).Find(discId, std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
  }

  // The order of these members matters: the paths need scratch_ and the server needs answers_.
  // Destruction runs backwards, so the server stops before its folder is removed.
  test::ScratchFolder scratch_;
  std::filesystem::path answers_ = scratch_.Path() / "answers";
  std::filesystem::path cache_ = scratch_.Path() / "cache";
  test::MusicBrainzServer server_{answers_};
  std::mutex mutex_;
  std::condition_variable answered_;
  std::vector<Answer> got_;
};

TEST_F(DiscLookupTest, TitlesComeFromTheServiceThenFromTheCacheWithTheServerGone) {
  {
    auto lookup = Start();
    const std::uint64_t request = lookup->Ask(DiscA());
    const std::vector<Answer> answers = WaitForAnswers(1);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].request, request);
    EXPECT_EQ(answers[0].titles.disc.title, "Songs of the Turntable");
    EXPECT_EQ(answers[0].titles.tracks.at(2).title, "Groove Café – Ünïcode");
  }
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_NE(requests[0].find(std::string(" /ws/2/discid/") + kIdA +
                             "?inc=recordings+artist-credits&fmt=json " + kUserAgent),
            std::string::npos)
      << requests[0];
  EXPECT_EQ(Cached(kIdA).value_or(DiscTitles{}).disc.title, "Songs of the Turntable");

  // With the server stopped and a new DiscLookup, the titles can come only from the files the
  // first one left.
  server_.Stop();
  // Otherwise WaitForAnswers(1) would return at once with the first look-up's answer.
  got_.clear();
  auto lookup = Start();
  lookup->Ask(DiscA());
  const std::vector<Answer> answers = WaitForAnswers(1);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].titles.disc.performer, "Ada Groove & The Styli");
}

struct Failure {
  const char* name;
  const char* mode;  // for the server; "down": no server
  const char* said;  // in the one line on standard error
  bool cachedNotFound;
};

TEST_F(DiscLookupTest, EveryFailureGivesNoTitlesAndOneLine) {
  // The order matters: "no server" comes last because Stop is not undone. Only "not found" is an
  // answer worth keeping; after the other failures the cache must stay empty.
  const std::vector<Failure> failures = {
      {"not found", "", "MusicBrainz does not know it", true},
      {"rate limit", "503", "the server answered 503", false},
      {"slow server", "slow 4", "Timeout", false},
      {"oversized answer", "huge", "longer than 1048576 bytes", false},
      {"malformed answer", "bad", "not a disc-ID answer", false},
      {"no server", "down", "Couldn't connect", false},
  };
  for (const Failure& f : failures) {
    // The first row leaves a "not found" in the cache, which would answer the later rows without a
    // request.
    std::filesystem::remove_all(cache_);
    got_.clear();
    std::filesystem::remove(answers_ / (std::string(kIdA) + ".json"));
    if (std::string(f.mode) == "down") server_.Stop();
    SetMode(f.mode);
    testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    {
      auto lookup = Start(1000);
      lookup->Ask(DiscA());
      const std::vector<Answer> answers = WaitForAnswers(1);
      ASSERT_EQ(answers.size(), 1U) << f.name;
      EXPECT_TRUE(answers[0].titles.Empty()) << f.name;
    }
    // Taken after the block has destroyed the look-up, so a line its thread writes while ending is
    // counted too.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << f.name << ": " << said;
    EXPECT_NE(said.find(kIdA), std::string::npos) << f.name << ": " << said;
    EXPECT_NE(said.find(f.said), std::string::npos) << f.name << ": " << said;
    // The time limit holds: the slow server's four seconds are not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << f.name;
    EXPECT_EQ(Cached(kIdA).has_value(), f.cachedNotFound) << f.name;
  }
}

TEST_F(DiscLookupTest, ANotFoundAnswerIsNotAskedForAgainWithinTheDay) {
  std::filesystem::remove(answers_ / (std::string(kIdA) + ".json"));
  auto lookup = Start();
  lookup->Ask(DiscA());
  // The first look-up writes a line of its own, so its answer must be in before the capture
  // starts.
  WaitForAnswers(1);
  testing::internal::CaptureStderr();
  lookup->Ask(DiscA());
  const std::vector<Answer> answers = WaitForAnswers(2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_TRUE(answers[1].titles.Empty());
  // Two answers but one request: the second came from the stored "not found".
  EXPECT_EQ(server_.Requests().size(), 1U);
}

TEST_F(DiscLookupTest, RequestsComeAtMostOneASecond) {
  auto lookup = Start();
  lookup->Ask(DiscA());
  // Without this wait the second Ask could replace the first while it runs, and only one answer
  // would come.
  WaitForAnswers(1);
  lookup->Ask(DiscB());
  ASSERT_EQ(WaitForAnswers(2).size(), 2U);
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2U);
  // Each log line begins with its time in seconds, and stod stops at the space after it. The bound
  // leaves 50 ms of leeway: 10.02 and 11.00 differ by 0.98 and pass.
  EXPECT_GE(std::stod(requests[1]) - std::stod(requests[0]), 0.95);
}

TEST_F(DiscLookupTest, ADiscChangedDuringItsLookUpIsNeverAnswered) {
  // Only A is slow, so B's answer is not held up. Three seconds is under the 5000 ms limit, so A
  // is not lost to a timeout.
  SetMode("slow 3", kIdA);
  auto lookup = Start();
  lookup->Ask(DiscA());
  // Waits up to 500 * 10 ms = 5 s for A's request to reach the log, so that B is asked while A's
  // look-up is under way.
  for (int i = 0; i < 500 && server_.Requests().empty(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(server_.Requests().size(), 1U);
  const std::uint64_t second = lookup->Ask(DiscB());
  const std::vector<Answer> answers = WaitForAnswers(1);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].request, second);
  EXPECT_FALSE(answers[0].titles.Empty());
  // Nor does A's answer come once the thread has ended.
  lookup.reset();
  // One answer is already there, so this returns at once; a late answer for A would make the count
  // 2.
  EXPECT_EQ(WaitForAnswers(1).size(), 1U);
}

}  // namespace
}  // namespace tornello
