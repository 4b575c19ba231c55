// Every kind of disc image of one disc gives the same table of contents and the same samples.
#include <gtest/gtest.h>

#include <functional>

#include "platform/cd/image/image_drive.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

using test::BinOrder;
using test::TestDisc;

// 588 stereo pairs, 2352 bytes.
constexpr int kSamplesPerFrame = 1176;

// Gaps held in the files (INDEX 00), PREGAP silence, and tracks of uneven lengths.
TestDisc GappedDisc() {
  // The values are frames, audio, gap and silence. Track 3 starts at 150 + 310 + 225 + 30 = 715,
  // and track 5 at 1355, after 75 frames that no file holds.
  return {{{310}, {225}, {190, true, 30}, {375}, {230, true, 0, 75}, {150, true, 12}}};
}

// The data track stands between audio tracks, so track 4's start, 800, shows whether its length
// was counted.
TestDisc DiscWithDataTrack() { return {{{200}, {150}, {300, false}, {180}}}; }

struct ImageKind {
  const char* name;
  std::function<std::filesystem::path(const TestDisc&, const std::filesystem::path&)> write;
};

// The writers need no test:: prefix: they are found through their TestDisc argument.
const ImageKind kKinds[] = {
    {"bin-cue", [](const TestDisc& d, const auto& f) { return WriteBinCue(d, f); }},
    {"motorola-cue",
     [](const TestDisc& d, const auto& f) { return WriteBinCue(d, f, BinOrder::Big); }},
    {"wave-flac-cue", [](const TestDisc& d, const auto& f) { return WriteSoundFileCue(d, f); }},
    {"cdrdao-toc", [](const TestDisc& d, const auto& f) { return WriteCdrdaoToc(d, f); }},
};

// gtest finds this by the argument's type and prints the name in place of raw bytes.
void PrintTo(const ImageKind& kind, std::ostream* out) { *out << kind.name; }

// Whatever is not .cue is opened as a TOC file, so a kind with another ending needs a branch here.
std::unique_ptr<Drive> OpenImage(const std::filesystem::path& path) {
  return path.extension() == ".cue" ? OpenCueSheet(path) : OpenTocFile(path);
}

class DiscImage : public ::testing::TestWithParam<ImageKind> {};

TEST_P(DiscImage, TableOfContentsIsThePressedDiscs) {
  const ImageKind& kind = GetParam();
  for (const TestDisc& disc : {GappedDisc(), DiscWithDataTrack()}) {
    test::ScratchFolder folder(std::string("toc-") + kind.name);
    const auto drive = OpenImage(kind.write(disc, folder.Path()));
    const DriveReport report = drive->Poll();
    ASSERT_EQ(report.state, DriveState::Ready);
    ASSERT_TRUE(report.toc);
    EXPECT_EQ(drive->PollIntervalMs(), 0);
    const DiscToc& toc = *report.toc;
    ASSERT_EQ(toc.TrackCount(), static_cast<int>(disc.tracks.size()));
    for (int t = 1; t <= toc.TrackCount(); ++t) {
      EXPECT_EQ(toc.Find(t)->start, disc.TrackStart(t)) << "track " << t;
      EXPECT_EQ(toc.Find(t)->audio, disc.tracks[static_cast<std::size_t>(t - 1)].audio);
    }
    // A literal, so that a mistake in TrackStart cannot hide by agreeing with itself.
    EXPECT_EQ(toc.Find(1)->start, 150);
    EXPECT_EQ(toc.LeadOut(), disc.LeadOut());
  }
}

TEST_P(DiscImage, EveryAudioFrameReadsBackExactly) {
  const ImageKind& kind = GetParam();
  const TestDisc disc = GappedDisc();
  test::ScratchFolder folder(std::string("samples-") + kind.name);
  const auto drive = OpenImage(kind.write(disc, folder.Path()));
  // Reads of uneven sizes from uneven places cross every track and file boundary.
  std::int32_t address = 150;
  // Sizes run 1, 4, 13, 40, 24, 73 and so on, staying within 1 to 97, so each round moves forward.
  int count = 1;
  while (address < disc.LeadOut()) {
    // Clips the last read to end exactly at the lead-out.
    count = std::min(count, disc.LeadOut() - address);
    // The 7s expose samples the drive did not write.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count) * kSamplesPerFrame, 7);
    drive->Read(address, count, samples.data());
    ASSERT_EQ(samples, disc.Samples(address, count)) << kind.name << " at " << address;
    address += count;
    count = count * 3 % 97 + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DiscImage, ::testing::ValuesIn(kKinds), [](const auto& info) {
  // gtest takes only letters, digits and underscores in names.
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace tornello
