// NRG images: the footer check that stands before libcdio's parser, and a track-at-once image
// that libcdio then reads, its CD-Text with it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/cd/image/image_drive.h"
#include "platform/cd/image/nero_footer.h"
#include "tests/platform/cd/disc_images.h"
#include "tests/platform/cd/nero_images.h"
#include "tests/platform/cd/text_packs.h"

namespace tornello {
namespace {

using test::BigEndian;
using test::Etn2Entry;
using test::NeroChunk;
using test::NeroImage;

// Passes the whole image with its own length as the file's size. No value means the footer is
// accepted; otherwise the string tells what is wrong.
std::optional<std::string> Check(const std::string& image) {
  return NeroFooterFault(image, image.size());
}

TEST(NeroFooter, AWellFormedFooterPasses) {
  const std::string data(2352 * 10, '\0');
  EXPECT_EQ(Check(NeroImage(data, NeroChunk("ETN2", Etn2Entry(0, data.size(), 0)))), std::nullopt);
  // The disc-at-once chunk is sized for the one track: 22 bytes and then 42 a track. The two-track
  // image in the next test has 22 + 84.
  EXPECT_EQ(Check(NeroImage(data, NeroChunk("ETN2", Etn2Entry(0, data.size(), 0)) +
                                      NeroChunk("SINF", BigEndian(1, 4)) +
                                      NeroChunk("DAOX", std::string(22 + 42, '\0')))),
            std::nullopt);
}

TEST(NeroFooter, TrackAtOnceTracksLie150SectorsApartAndDiscAtOnceImagesReadStraight) {
  const std::string data(2352 * 10, '\0');
  // Byte offset, byte length and first sector: four sectors from byte 0, then six from byte 9408,
  // which is sector 4 of the image.
  const std::string tracks = Etn2Entry(0, 2352 * 4, 0) + Etn2Entry(2352 * 4, 2352 * 6, 4);
  std::vector<NeroExtent> extents;
  const std::string image = NeroImage(data, NeroChunk("ETN2", tracks));
  ASSERT_EQ(NeroFooterFault(image, image.size(), &extents), std::nullopt);
  ASSERT_EQ(extents.size(), 2u);
  EXPECT_EQ(extents[0].lsn, 0);
  EXPECT_EQ(extents[0].sectors, 4);
  // The image stores the tracks back to back, but on the disc 150 sectors lie between them, so
  // sector 4 becomes 154.
  EXPECT_EQ(extents[1].lsn, 4 + 150);
  EXPECT_EQ(extents[1].sectors, 6);
  const std::string discAtOnce =
      NeroImage(data, NeroChunk("ETN2", tracks) + NeroChunk("DAOX", std::string(22 + 84, '\0')));
  // The same vector goes in again, still holding two extents, so the check must clear it and not
  // merely add nothing.
  ASSERT_EQ(NeroFooterFault(discAtOnce, discAtOnce.size(), &extents), std::nullopt);
  EXPECT_TRUE(extents.empty());
}

TEST(NeroFooter, DamagedFootersAreTurnedAway) {
  const std::string data(2352 * 10, '\0');
  const std::string track = NeroChunk("ETN2", Etn2Entry(0, data.size(), 0));
  std::string tooManyTracks;
  // A hundred entries of one sector each, one more than a disc can hold.
  for (int i = 0; i < 100; ++i) tooManyTracks += Etn2Entry(0, 2352, static_cast<std::uint32_t>(i));
  std::string cutChunk = NeroImage(data, track);
  // The footer starts right behind the data with the chunk's four-byte name, so its big-endian
  // length field lies four bytes further on.
  cutChunk.replace(data.size() + 4, 4, BigEndian(5000, 4));  // ETN2 claims 5000 bytes
  // One kind of damage a row. Rows that do not use NeroImage spell out the trailer themselves:
  // NER5 and the footer's offset in eight bytes. An offset of 1 << 30 points far past these 23,520
  // bytes of data, and an offset of 0 makes the whole file the footer.
  struct Case {
    const char* what;
    std::string image;
  } cases[] = {
      {"too short", "NER5"},
      {"no trailer", std::string(100, '\0')},
      {"footer beyond the file", data + track + "NER5" + BigEndian(1 << 30, 8)},
      {"footer too long",
       std::string(5000, '\0') + NeroChunk("END!", "") + "NER5" + BigEndian(0, 8)},
      {"no track", NeroImage(data, "")},
      {"no end", data + track + "NER5" + BigEndian(data.size(), 8)},
      {"chunk past the end", cutChunk},
      {"tracks twice", NeroImage(data, track + track)},
      {"over 99 tracks", NeroImage(data, NeroChunk("ETN2", tooManyTracks))},
      {"unknown mode", NeroImage(data, NeroChunk("ETN2", Etn2Entry(0, 2352, 0, 9)))},
      {"odd cue entries", NeroImage(data, NeroChunk("CUEX", std::string(24, '\0')))},
      {"cue not at the lead-in", NeroImage(data, NeroChunk("CUEX", std::string(32, '\0')))},
      {"track extent",
       NeroImage(data, NeroChunk("ETNF", BigEndian(100, 4) + BigEndian(2352, 4) + BigEndian(7, 4) +
                                             BigEndian(0, 4) + BigEndian(0, 4)))},
      {"short disc-at-once chunk",
       NeroImage(data, track + NeroChunk("DAOX", std::string(40, '\0')))},
      {"session chunk", NeroImage(data, track + NeroChunk("SINF", "abc"))},
      {"track past the data",
       NeroImage(data, NeroChunk("ETN2", Etn2Entry(0, data.size() + 2352, 0)))},
      {"track beyond the data",
       NeroImage(data, NeroChunk("ETN2", Etn2Entry(data.size() * 2, 2352, 0)))},
  };
  // Only asks that some fault is reported, not which one, so a row could pass for another reason
  // than its label says. EXPECT lets the remaining rows run after a failure.
  for (const Case& c : cases) EXPECT_NE(Check(c.image), std::nullopt) << c.what;
}

// A track-at-once image of one track of `samples`, its footer holding `chunks` after the track's.
std::filesystem::path WriteTrackAtOnce(const test::ScratchFolder& folder,
                                       const std::vector<std::int16_t>& samples,
                                       const std::string& chunks = "") {
  // Two bytes a sample, copied in the machine's own byte order.
  std::string data(samples.size() * 2, '\0');
  std::memcpy(data.data(), samples.data(), data.size());
  // The single entry covers all the data from sector 0, so the sample count should be a multiple
  // of 1176 for the track to end on a whole sector.
  test::WriteFile(folder / "disc.nrg",
                  NeroImage(data, NeroChunk("ETN2", Etn2Entry(0, data.size(), 0)) + chunks));
  return folder / "disc.nrg";
}

TEST(NeroImage, ATrackAtOnceImageReadsBack) {
  test::ScratchFolder folder("nrg");
  const test::TestDisc disc{{{120}}};
  const std::vector<std::int16_t> samples = disc.Samples(150, 120);
  const auto drive = OpenNrgImage(WriteTrackAtOnce(folder, samples));
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  EXPECT_EQ(report.toc->TrackCount(), 1);
  EXPECT_EQ(report.toc->Find(1)->start, 150);
  // Nothing is added before the first track, so the 120 sectors end at 270.
  EXPECT_EQ(report.toc->LeadOut(), 150 + 120);
  // Without a CD-Text chunk the disc must have no titles at all, not empty ones for each track.
  EXPECT_TRUE(report.toc->Titles().Empty());
  std::vector<std::int16_t> read(samples.size());
  drive->Read(150, 120, read.data());
  EXPECT_EQ(read, samples);
}

TEST(NeroImage, ItsCdTextChunkTitlesTheDisc) {
  test::ScratchFolder folder("nrg-text");
  test::TextPacks packs;
  // The first text belongs to the disc and the next to track 1. Type 0x80 carries titles and 0x81
  // performers.
  packs.Add(0x80, {"Burnt Disc", "Only Track"});
  packs.Add(0x81, {"The Burner", "The Burner"});
  const std::vector<std::uint8_t> bytes = packs.Bytes(test::kLatin1, 1);
  // The chunk is built from an iterator pair, so zero bytes inside the packs do not end the string
  // early.
  const auto drive =
      OpenNrgImage(WriteTrackAtOnce(folder, test::TestDisc{{{120}}}.Samples(150, 120),
                                    NeroChunk("CDTX", std::string(bytes.begin(), bytes.end()))));
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  DiscTitles titles;
  titles.disc = {"Burnt Disc", "The Burner"};
  titles.tracks[1] = {"Only Track", "The Burner"};
  // Compares the complete set, so a title for a track the disc does not have would fail too.
  EXPECT_EQ(report.toc->Titles(), titles);
}

}  // namespace
}  // namespace tornello
