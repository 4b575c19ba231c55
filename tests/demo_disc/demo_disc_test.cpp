// The bundled demo disc as a reader sees it: its cue sheet through the program's own reader, its
// BIN as samples.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/cd/image/cue_file_lines.h"
#include "tests/demo_disc/audio_measures.h"

namespace tornello {
namespace {

namespace fs = std::filesystem;

constexpr long kSectorBytes = 2352;
constexpr long kSectorsPerSecond = 75;
// A sector holds 1176 samples, or 588 stereo frames, and 75 sectors make the 44100 frames of a
// second.
constexpr long kSamplesPerSector = kSectorBytes / 2;  // both channels

// The disc and the tool both lie in the build tree, so they must be built before these tests run.
const fs::path kDemoDir = fs::path(TORNELLO_BINARY_DIR) / "demo";
const fs::path kTool = fs::path(TORNELLO_BINARY_DIR) / "tools" / "demo_disc" / "make_demo_disc";

std::string ReadBytes(const fs::path& path) {
  // Opening at the end makes tellg give the size; the read then starts again from the front.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This second check catches a read that came up short.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::vector<std::int16_t> LittleEndianSamples(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The bytes are made unsigned first, or a low byte above 0x7F would spread its sign over the
    // high one. 0xFE, 0xFF gives 0xFFFE, which is -2.
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
  }
  return samples;
}

// samples is a view into the fixture's shared vector, valid until the suite is torn down. It stays
// empty when the track does not fit inside the BIN.
struct DiscTrack {
  std::string title, performer;
  long start, sectors;  // in the BIN, 75 a second
  std::span<const std::int16_t> samples;
};

// Reads the generated disc once for every test.
class DemoDisc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cueText_ = new std::string(ReadBytes(kDemoDir / "demo.cue"));
    bin_ = new std::string(ReadBytes(kDemoDir / "demo.bin"));
    samples_ = new std::vector<std::int16_t>(LittleEndianSamples(*bin_));
  }
  static void TearDownTestSuite() {
    delete cueText_;
    delete bin_;
    delete samples_;
  }

  // Runs before each test on a new fixture object, so tracks_ starts empty. It takes starts and
  // titles from the cue sheet, then derives lengths, then cuts the sample views; each step needs
  // the one before.
  void SetUp() override {
    ASSERT_NO_THROW(lines_ = ReadCueLines(*cueText_)) << kDemoDir / "demo.cue";
    const DiscTitles titles = ScanCueTitles(*cueText_);
    // The division drops a partial sector; the whole-sector test checks the size itself.
    const long binSectors = static_cast<long>(bin_->size()) / kSectorBytes;
    for (std::size_t t = 0; t < lines_.tracks.size(); ++t) {
      // Titles are keyed by track number from 1. A track without an entry gets an empty pair,
      // which the naming test then reports.
      const auto found = titles.tracks.find(static_cast<int>(t + 1));
      const TitlePair pair = found == titles.tracks.end() ? TitlePair{} : found->second;
      tracks_.push_back({pair.title, pair.performer, lines_.tracks[t].index1.frames, 0, {}});
    }
    // The last track runs to the end of its file, which the cue sheet cannot say.
    for (std::size_t t = 0; t < tracks_.size(); ++t)
      tracks_[t].sectors =
          (t + 1 < tracks_.size() ? tracks_[t + 1].start : binSectors) - tracks_[t].start;
    for (DiscTrack& track : tracks_) {
      // subspan outside the vector is undefined, so such a track keeps its empty view and fails
      // the tests that check the view's size.
      if (track.start < 0 || track.sectors <= 0 || track.start + track.sectors > binSectors) {
        continue;
      }
      // A start of 75 sectors becomes sample 88200, one second in.
      track.samples = std::span<const std::int16_t>(*samples_).subspan(
          track.start * kSamplesPerSector, track.sectors * kSamplesPerSector);
    }
  }

  static std::string* cueText_;
  static std::string* bin_;
  static std::vector<std::int16_t>* samples_;
  // These two are built anew for each test, while the static data above is read once.
  CueLines lines_;
  std::vector<DiscTrack> tracks_;
};

std::string* DemoDisc::cueText_ = nullptr;
std::string* DemoDisc::bin_ = nullptr;
std::vector<std::int16_t>* DemoDisc::samples_ = nullptr;

TEST_F(DemoDisc, CueSheetHasNamedAudioTracksInOneBinaryFile) {
  ASSERT_GE(tracks_.size(), 4u);
  // This must stop the test on failure, since files[0] is read next.
  ASSERT_EQ(lines_.files.size(), 1u);
  EXPECT_EQ(lines_.files[0].name, "demo.bin");
  EXPECT_EQ(lines_.files[0].type, CueFileType::Binary);
  std::set<std::string> titles;
  // SetUp adds one entry for each cue track, so one index serves both lists.
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    SCOPED_TRACE("track " + std::to_string(t + 1));
    EXPECT_TRUE(lines_.tracks[t].audio);
    EXPECT_EQ(lines_.tracks[t].index0.frames, -1) << "no gaps";
    EXPECT_FALSE(tracks_[t].title.empty());
    EXPECT_FALSE(tracks_[t].performer.empty());
    titles.insert(tracks_[t].title);
  }
  // The set drops duplicates, so a repeated title makes it smaller than the track list.
  EXPECT_EQ(titles.size(), tracks_.size()) << "every track has its own title";
  EXPECT_FALSE(ScanCueTitles(*cueText_).disc.title.empty()) << "the disc has a title";
}

TEST_F(DemoDisc, TrackOneBeginsTheFileAndEachTrackTheNext) {
  ASSERT_FALSE(tracks_.empty());
  EXPECT_EQ(tracks_.front().start, 0) << "track 1 begins the file, after the lead-in";
  for (std::size_t t = 0; t + 1 < tracks_.size(); ++t)
    EXPECT_GT(tracks_[t + 1].start, tracks_[t].start) << "track " << t + 2;
}

TEST_F(DemoDisc, BinIsWholeSectorsAndLastsTwoToThreeMinutes) {
  EXPECT_EQ(bin_->size() % kSectorBytes, 0u);
  long sectors = 0;
  for (const DiscTrack& track : tracks_) {
    SCOPED_TRACE(track.title);
    EXPECT_GE(track.sectors, 20 * kSectorsPerSecond);
    EXPECT_LE(track.sectors, 60 * kSectorsPerSecond);
    // This fails when SetUp left the view empty.
    EXPECT_EQ(track.samples.size(), static_cast<std::size_t>(track.sectors * kSamplesPerSector))
        << "the track lies inside the BIN";
    sectors += track.sectors;
  }
  // The lengths add up to the BIN's sectors less the first start, so this holds only when track 1
  // starts at 0 and no partial sector is left over.
  EXPECT_EQ(sectors * kSectorBytes, static_cast<long>(bin_->size()));
  EXPECT_GE(sectors, 120 * kSectorsPerSecond);
  EXPECT_LE(sectors, 180 * kSectorsPerSecond);
}

// A cue sheet index that missed its piece would cut into music or start in the previous tail.
TEST_F(DemoDisc, EachTrackRisesFromSilenceAndFadesBackToIt) {
  // The count is even, so a slice taken with it still begins on a left sample.
  constexpr std::size_t kEdge = 2 * 22;  // half a millisecond, both channels
  constexpr std::size_t kSecond = 2 * 44100;
  for (const DiscTrack& track : tracks_) {
    SCOPED_TRACE(track.title);
    // first, last and subspan need at least as many samples as they take, so a short track must
    // stop the test here.
    ASSERT_GT(track.samples.size(), 4 * kSecond);
    EXPECT_LT(MeasureLevels(track.samples.first(kEdge)).peak, 300);
    EXPECT_LT(MeasureLevels(track.samples.last(kEdge)).peak, 30);
    EXPECT_GT(MeasureLevels(track.samples.subspan(kEdge, kSecond)).rms, 0.01)
        << "music begins at the index, not later";
  }
}

TEST_F(DemoDisc, EachTrackIsAudibleStereoWithHeadroomAndNoOffset) {
  for (const DiscTrack& track : tracks_) {
    SCOPED_TRACE(track.title);
    const Levels levels = MeasureLevels(track.samples);
    EXPECT_GT(levels.rms, 0.05) << "about -26 dBFS";
    EXPECT_LT(levels.peak, 31000) << "peaks stay below -0.5 dBFS";
    // A thousandth of full scale is about 33 sample steps.
    EXPECT_LT(std::fabs(levels.mean[0]), 1e-3);
    EXPECT_LT(std::fabs(levels.mean[1]), 1e-3);
    // Identical channels would give 1, unrelated ones about 0.
    EXPECT_LT(levels.correlation, 0.995) << "left and right differ: the mix has width";
    EXPECT_GT(levels.correlation, 0.3) << "and still holds together in the middle";
  }
}

// Gives 1 for profiles of the same shape whatever their scale, and 0 when they share no pitch
// class. An all-zero profile gives NaN, which fails the comparison in the test.
double Cosine(const std::array<double, 12>& a, const std::array<double, 12>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (int i = 0; i < 12; ++i) ab += a[i] * b[i], aa += a[i] * a[i], bb += b[i] * b[i];
  return ab / std::sqrt(aa * bb);
}

TEST_F(DemoDisc, TracksDifferInKeyAndInBrightness) {
  std::vector<std::array<double, 12>> keys;
  std::vector<double> centroids;
  for (const DiscTrack& track : tracks_) {
    // The middle twenty seconds: past the introduction, before the fade.
    constexpr std::size_t kTwenty = 20 * 2 * 44100;
    ASSERT_GT(track.samples.size(), kTwenty);
    // Track lengths are multiples of 1176 samples, so half the remainder is even and the slice
    // begins on a left sample. A 30 s track has 2646000 samples, so the slice starts at 441000,
    // which is 5 s in.
    const auto middle = track.samples.subspan((track.samples.size() - kTwenty) / 2, kTwenty);
    keys.push_back(PitchClassShares(middle));
    centroids.push_back(SpectralCentroidHz(middle));
  }
  for (std::size_t a = 0; a < tracks_.size(); ++a) {
    // Starting at a + 1 compares each pair once and no track with itself.
    for (std::size_t b = a + 1; b < tracks_.size(); ++b) {
      SCOPED_TRACE(tracks_[a].title + " and " + tracks_[b].title);
      EXPECT_LT(Cosine(keys[a], keys[b]), 0.9) << "their notes come from different keys";
      // Larger over smaller makes the ratio independent of order: 1000 Hz against 1400 Hz gives
      // 1.4 and passes.
      const double ratio =
          std::max(centroids[a], centroids[b]) / std::min(centroids[a], centroids[b]);
      EXPECT_GT(ratio, 1.3) << "centroids " << centroids[a] << " Hz and " << centroids[b]
                            << " Hz: their timbres differ";
    }
  }
}

// The shell splits the arguments at spaces, so "one two" arrives as two and an empty string as
// none. The result is the exit code, or -1 when the command did not exit normally.
int RunTool(const std::string& arguments) {
  const std::string command = kTool.string() + " " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoDiscTool, TwoRunsWriteTheSameBytesAsTheBuild) {
  // The process id keeps test processes running side by side out of each other's folders.
  const fs::path scratch =
      fs::temp_directory_path() / ("demo_disc_test_" + std::to_string(getpid()));
  fs::remove_all(scratch);
  // Neither folder exists yet, so the tool has to create its own.
  ASSERT_EQ(RunTool((scratch / "a").string()), 0);
  ASSERT_EQ(RunTool((scratch / "b").string()), 0);
  for (const char* name : {"demo.cue", "demo.bin"}) {
    SCOPED_TRACE(name);
    const std::string first = ReadBytes(scratch / "a" / name);
    EXPECT_FALSE(first.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole BIN, which is over 21
    // MB at two minutes.
    EXPECT_TRUE(first == ReadBytes(scratch / "b" / name));
    EXPECT_TRUE(first == ReadBytes(kDemoDir / name));
  }
  EXPECT_FALSE(fs::exists(scratch / "a" / "demo.bin.partial"));
  fs::remove_all(scratch);
}

TEST(DemoDiscTool, RefusesBadArgumentsWithAnExitCode) {
  const fs::path scratch =
      fs::temp_directory_path() / ("demo_disc_args_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool runs.
  std::ofstream(scratch / "plain_file") << "not a folder";
  // A wrong number of arguments gives 2; an output path that is a plain file, or lies below one,
  // gives 1.
  const struct {
    std::string arguments;
    int exitCode;
  } cases[] = {
      {"", 2},
      {"one two", 2},
      {(scratch / "plain_file").string(), 1},
      {(scratch / "plain_file" / "below").string(), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunTool(c.arguments), c.exitCode) << "make_demo_disc " << c.arguments;
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace tornello
