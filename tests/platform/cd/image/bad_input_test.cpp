// Damaged and mismatched disc images: a clear error that names the file and the fault, or,
// where the disc still plays, silence for what is missing. Never a crash, a hang or noise.
#include <gtest/gtest.h>

#include <functional>

#include "platform/cd/image/image_drive.h"
#include "platform/cd/media_player.h"
#include "platform/handles/sndfile_handles.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

using test::TestDisc;

// Writes a 16-bit WAVE file in which every sample is 1000. Rate and channels are the caller's, so
// a row can break exactly one of the two properties a CD needs. libsndfile counts in frames, one
// sample per channel, so the buffer holds frames * channels values.
void WriteWave(const std::filesystem::path& path, int rate, int channels, int frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
  // A failed ASSERT returns from this helper only: the row's writer goes on and the test still
  // runs, with the failure already recorded.
  ASSERT_TRUE(file) << sf_strerror(nullptr);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels), 1000);
  sf_writef_short(file.get(), samples.data(), frames);
}

// An Ogg Vorbis file of a second, cut off inside its headers as a broken download leaves it:
// libvorbis loses memory on it through libsndfile (tests/lsan.supp).
void WriteCutVorbis(const std::filesystem::path& path) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  {
    // The inner block closes the file before it is cut. Were it still open at the resize,
    // libsndfile could write more of the stream afterwards and undo the cut.
    SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    std::vector<float> samples(2 * 44100, 0.25f);
    sf_writef_float(file.get(), samples.data(), 44100);
  }
  std::filesystem::resize_file(path, 1000);
}

// Always writes to disc.cue, replacing one that is there; the rows that expect "disc.cue" in the
// error rely on this name.
std::filesystem::path Cue(const std::filesystem::path& folder, const std::string& text) {
  test::WriteFile(folder / "disc.cue", text);
  return folder / "disc.cue";
}

struct BadImage {
  const char* what;
  // Gets the row's scratch folder, puts the files there and returns the path to open, which need
  // not exist.
  std::function<std::filesystem::path(const std::filesystem::path&)> write;
  std::vector<std::string> said;  // words the error must hold
};

const BadImage kBadImages[] = {
    {"a missing cue sheet",
     [](const auto& f) { return f / "nothere.cue"; },
     {"nothere.cue", "No such file"}},
    {"a cue sheet naming a missing file",
     [](const auto& f) {
       return Cue(f, "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"gone.bin", "No such file"}},
    {"a cue sheet naming a folder",
     [](const auto& f) {
       std::filesystem::create_directory(f / "songs.wav");
       return Cue(f, "FILE \"songs.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"songs.wav", "folder"}},
    {"a BIN cut off before track 3",
     [](const auto& f) {
       // Track 3 starts 200 sectors into the BIN, and only 150 are left. Track 2, from 100 to 200,
       // is cut too, but its start is still in the file, so the error must name track 3.
       auto cue = test::WriteBinCue(TestDisc{{{100}, {100}, {100}}}, f);
       std::filesystem::resize_file(f / "disc.bin", 150 * 2352);
       return cue;
     },
     {"disc.cue", "track 3", "beyond the end", "disc.bin"}},
    {"garbage bytes",
     [](const auto& f) {
       std::string bytes;
       // 7919 is odd, so each run of 256 steps gives every byte value once, zero included: the
       // bytes begin 0, 239, 222.
       for (int i = 0; i < 4000; ++i) bytes += static_cast<char>((i * 7919) % 256);
       test::WriteFile(f / "junk.cue", bytes);
       return f / "junk.cue";
     },
     {"junk.cue", "not a cue sheet"}},
    {"text that is no cue sheet",
     [](const auto& f) { return Cue(f, "Dear diary,\ntoday I burnt a CD.\n"); },
     {"disc.cue", "not a cue sheet"}},
    {"a line of no cue sheet command, in lower case",
     [](const auto& f) {
       return Cue(f, "file \"a.bin\" binary\n  track 01 audio\n    idx 01 00:00:00\n");
     },
     {"disc.cue", "not a cue sheet", "line 3", "\"idx\" is no cue sheet command"}},
    {"a cue sheet without an audio track",
     [](const auto& f) {
       return test::WriteBinCue(TestDisc{{{100, false}, {80, false}}}, f);
     },
     {"disc.cue", "no audio track"}},
    {"a WAVE file at 48 kHz",
     [](const auto& f) {
       // One second in stereo, so the rate is all that is wrong.
       WriteWave(f / "fast.wav", 48000, 2, 48000);
       return Cue(f, "FILE \"fast.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"fast.wav", "48000 Hz", "44100 Hz, stereo"}},
    {"a mono WAVE file",
     [](const auto& f) {
       WriteWave(f / "mono.wav", 44100, 1, 44100);
       return Cue(f, "FILE \"mono.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"mono.wav", "mono"}},
    {"a WAVE file that is not one",
     [](const auto& f) {
       test::WriteFile(f / "fake.wav", std::string(10000, 'x'));
       return Cue(f, "FILE \"fake.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"fake.wav", "not a sound file"}},
    {"an Ogg Vorbis file cut off",
     [](const auto& f) {
       WriteCutVorbis(f / "cut.ogg");
       return Cue(f, "FILE \"cut.ogg\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"cut.ogg", "not a sound file"}},
    {"a track beyond the end of its WAVE file",
     [](const auto& f) {
       // The file lasts one second, 75 CD frames, while track 2 starts at 00:05:00, which is frame
       // 375.
       WriteWave(f / "short.wav", 44100, 2, 44100);
       return Cue(f,
                  "FILE \"short.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n");
     },
     {"track 2", "beyond the end", "short.wav"}},
    {"a FILE of unknown type",
     [](const auto& f) {
       // The file exists and holds ten whole sectors, which leaves the type word as the only thing
       // to refuse.
       test::WriteFile(f / "a.ogg", std::string(2352 * 10, '\0'));
       return Cue(f, "FILE \"a.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"disc.cue", "a.ogg", "unknown type \"OGG\""}},
    {"a cue sheet naming a device",
     [](const auto& f) {
       // The device exists on Linux and its reads never end, so it has to be turned away by its
       // kind and not by reading it.
       return Cue(f, "FILE \"/dev/zero\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
     },
     {"/dev/zero", "is not a regular file"}},
    {"a track without INDEX 01",
     [](const auto& f) {
       // The file holds 100 sectors and INDEX 00 lies at sector 75, inside it, so the error can
       // only come from the absent INDEX 01.
       test::WriteFile(f / "a.bin", std::string(2352 * 100, '\0'));
       return Cue(f,
                  "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n");
     },
     {"disc.cue", "track 2", "INDEX 01"}},
    {"a file of another kind",
     [](const auto& f) {
       test::WriteFile(f / "disc.iso", std::string(2048, '\0'));
       return f / "disc.iso";
     },
     {"disc.iso", "not a CD drive or a disc image"}},
    {"a TOC file that is none",
     [](const auto& f) {
       test::WriteFile(f / "disc.toc", "this is { not a TOC\n");
       return f / "disc.toc";
     },
     {"disc.toc"}},
    {"a TOC file naming a missing file",
     [](const auto& f) {
       test::WriteFile(f / "disc.toc", "CD_DA\nTRACK AUDIO\nFILE \"gone.bin\" 0 00:10:00\n");
       return f / "disc.toc";
     },
     {"disc.toc", "gone.bin"}},
    {"an NRG image that is none",
     [](const auto& f) {
       // Long enough to hold a footer, but its last bytes are no NRG trailer.
       test::WriteFile(f / "disc.nrg", std::string(50000, '\x11'));
       return f / "disc.nrg";
     },
     {"disc.nrg", "not an NRG image"}},
};

class BadInput : public ::testing::TestWithParam<BadImage> {};

// Goes through the player and not a single opener, so the message must survive all the way up to
// Open with its words intact. The words are looked for one by one, in any order but in exact
// letter case.
TEST_P(BadInput, OpenFailsWithAClearError) {
  const BadImage& bad = GetParam();
  // Declared before the player, so it is destroyed after it: the folder goes only once the player
  // has let go of its files.
  test::ScratchFolder folder("bad-input");
  const std::filesystem::path image = bad.write(folder.Path());
  ManualClock clock;
  // Outside the try block, because naming a bad image must not throw yet; only Open may.
  TMediaPlayer player(image.string(), clock, nullptr);
  try {
    player.Open();
    FAIL() << bad.what << " opened";
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    for (const std::string& word : bad.said)
      EXPECT_NE(text.find(word), std::string::npos) << bad.what << ": \"" << text << "\"";
  }
  // A failed Open must leave the player closed, not half open.
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.Mode(), CdMode::NotReady);
}

// The names come from the row's position, as the descriptions hold spaces, which gtest does not
// allow in names. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Images, BadInput, ::testing::ValuesIn(kBadImages),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Its suite is plain BadInput, while the table's rows run as Images/BadInput, so the two kinds of
// test can share the name.
TEST(BadInput, ABinCutOffInsideItsLastTrackPlaysSilenceForTheMissingPart) {
  test::ScratchFolder folder("cut-bin");
  const TestDisc disc{{{100}, {100}}};
  const auto cue = test::WriteBinCue(disc, folder.Path());
  // Half a frame and a byte short of track 2's end: the last, partial frame is completed
  // with silence, never with half a sample.
  const std::uintmax_t size = 200 * 2352 - 1177;
  std::filesystem::resize_file(folder / "disc.bin", size);
  const auto drive = OpenCueSheet(cue);
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  // The cut file holds 199.5 sectors, and the started one still counts in full, so the lead-out
  // stays where the whole disc has it.
  EXPECT_EQ(report.toc->LeadOut(), 150 + 200);
  // Filled with 1 so that samples the drive leaves unwritten do not pass for silence.
  std::vector<std::int16_t> samples(2 * 1176, 1);
  drive->Read(348, 2, samples.data());
  std::vector<std::int16_t> expected = disc.Samples(348, 2);
  // After 198 full sectors 3527 bytes remain: 881 whole stereo pairs, or 1762 samples, with three
  // bytes over that must not be heard. That is all of frame 348 and 293 of the 588 pairs of frame
  // 349.
  const std::size_t kept = (size - 198 * 2352) / 4 * 2;  // whole sample frames left
  std::fill(expected.begin() + static_cast<std::ptrdiff_t>(kept), expected.end(), 0);
  EXPECT_EQ(samples, expected);
}

TEST(CueSheet, AFileNamedInOtherLetterCaseIsFound) {
  test::ScratchFolder folder("letter-case");
  const TestDisc disc{{{50}, {40}}};
  test::WriteBinCue(disc, folder.Path());
  // Replaces the sheet WriteBinCue just wrote; its disc.bin stays, now named in other letter case.
  const auto cue = Cue(folder.Path(),
                       "FILE \"DISC.Bin\" BINARY\n  TRACK 01 AUDIO\n"
                       "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                       "    INDEX 01 00:00:50\n");
  const auto drive = OpenCueSheet(cue);
  std::vector<std::int16_t> samples(90 * 1176);
  // 50 + 40 frames, so the one read crosses from track 1 into track 2.
  drive->Read(150, 90, samples.data());
  EXPECT_EQ(samples, disc.Samples(150, 90));
}

}  // namespace
}  // namespace tornello
