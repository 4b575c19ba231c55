// Rips as real tools and hand-made sheets lay them out, one table: each row writes a disc image
// and says the disc it must give (its tracks' lengths, gaps and silence, from which the starts
// follow) or the error it must raise. A row that opens is read back whole and compared with the
// sound its files were written from. Every image is opened by a name without a folder, from
// inside its folder, as `tornello disc.cue` does.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/cd/open_drive.h"
#include "platform/handles/sndfile_handles.h"
#include "tests/platform/cd/disc_images.h"
#include "tests/platform/cd/nero_images.h"
#include "tests/platform/cd/text_packs.h"

namespace tornello {
namespace {

using test::AudioFormat;
using test::GapPlace;
using test::TestDisc;
using test::TestTrack;

using Writer = std::function<std::filesystem::path(const TestDisc&, const std::filesystem::path&)>;

struct Rip {
  const char* name;
  TestDisc disc;  // what the image must give; unused where it must fail
  Writer write;
  std::vector<std::string> error;  // words the error must hold; empty when the image plays
  int bits = 16;                   // of each sample that the source's format keeps
  DiscTitles titles{};             // what its CD-Text names
};

void PrintTo(const Rip& rip, std::ostream* out) { *out << rip.name; }

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Writer OneFile(AudioFormat format) {
  return [format](const TestDisc& d, const auto& f) { return WriteOneFileCue(d, f, format); };
}

Writer PerTrack(AudioFormat format, GapPlace gaps) {
  return [=](const TestDisc& d, const auto& f) { return WritePerTrackCue(d, f, format, gaps); };
}

Writer Toc(AudioFormat format, test::TocFiles files) {
  return [=](const TestDisc& d, const auto& f) { return WriteTocFile(d, f, format, files); };
}

// A TOC file of the given text beside the files `write` makes.
Writer TocText(std::string text, std::function<void(const std::filesystem::path&)> write = {}) {
  return [text = std::move(text), write = std::move(write)](const TestDisc&,
                                                            const std::filesystem::path& folder) {
    if (write) write(folder);
    test::WriteFile(folder / "disc.toc", text);
    return folder / "disc.toc";
  };
}

void WriteWave(const std::filesystem::path& path, const TestDisc& disc) {
  test::WriteAudio(path, AudioFormat::Wave16, disc.Samples(150, disc.LeadOut() - 150));
}

// The image `write` makes, with its text changed by `edit`.
Writer Edited(const Writer& write,
              const std::function<void(std::string&, const std::filesystem::path&)>& edit) {
  return [=](const TestDisc& d, const std::filesystem::path& f) {
    std::filesystem::path image = write(d, f);
    std::string text = ReadText(image);
    edit(text, f);
    test::WriteFile(image, text);
    return image;
  };
}

// Every `from` in text becomes `to`; a row whose edit finds nothing to change is wrong.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  if (text.find(from) == std::string::npos)
    throw std::logic_error("no \"" + from + "\" to replace");
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

std::filesystem::path OneTrackCue(const std::filesystem::path& folder, const std::string& file,
                                  const std::string& type) {
  test::WriteFile(folder / "disc.cue",
                  "FILE \"" + file + "\" " + type + "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  return folder / "disc.cue";
}

// A file `name` that begins as `start` does, named by a sheet's FILE line of `type`.
Writer FileStartingAs(const std::string& name, const std::string& start, const std::string& type) {
  return [=](const TestDisc&, const std::filesystem::path& f) {
    test::WriteFile(f / name, start + std::string(20000, '\x11'));
    return OneTrackCue(f, name, type);
  };
}

void MakeFifo(const std::filesystem::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
}

// Three tracks, the second with a gap: enough for every boundary to show.
const TestDisc kThree{{{120}, {90, true, 15}, {75}}};
// Gaps everywhere, track 1's too, and PREGAP silence before a gap.
const TestDisc kGapped{{{100, true, 30}, {80, true, 12}, {90}, {60, true, 20, 40}}};
const TestDisc kGappedButFirst{{{100}, {80, true, 12}, {90, false}, {60, true, 20}}};

const TestDisc kOneTrack{{{300}}};
// As a track-at-once burn leaves it: two seconds between tracks; a track of one frame.
const TestDisc kTrackAtOnce{{{120}, {90, true, 0, 150}, {1, true, 0, 150}, {75, true, 0, 150}}};

// CD-Text as cdrdao writes it: a language map, ISO 8859-1 with octal escapes, binary items.
const char kDiscText[] =
    "CD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n    1 : 7\n  }\n"
    "  LANGUAGE 1 {\n    TITLE \"Andere\"\n  }\n"
    "  LANGUAGE 0 {\n    TITLE \"Live at the \\\"Caf\\351\\\"\"\n"
    "    PERFORMER \"The Band\"\n    DISC_ID \"XY12345\"\n    UPC_EAN \"\"\n"
    "    SIZE_INFO { 0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0}\n  }\n}\n";

std::string TrackText(const std::string& title) {
  return "CD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"" + title + "\"\n    PERFORMER \"The Band\"\n" +
         "  }\n  LANGUAGE 1 {\n    TITLE \"x\"\n  }\n}\n";
}

DiscTitles BandTitles() {
  DiscTitles titles;
  titles.disc = {"Live at the \"Caf\xC3\xA9\"", "The Band"};
  titles.tracks[1] = {"Intro", "The Band"};
  titles.tracks[2] = {"Song \xE2\x80\x94 UTF-8", "The Band"};
  titles.tracks[3] = {"Coda", "The Band"};
  return titles;
}

// CD-Text packs naming kThree and its tracks; behind a drive's 4-byte header, whose first two
// bytes count the bytes after them, where `header`.
std::string ThreeTrackPacks(bool header, std::size_t counted = 2) {
  test::TextPacks packs;
  packs.Add(0x80, {"Packed Disc", "One", "Two", "Three"});
  packs.Add(0x81, {"Pack Band", "Pack Band", "A Guest", "Pack Band"});
  const std::vector<std::uint8_t> bytes = packs.Bytes(test::kLatin1, 3);
  std::string text(bytes.begin(), bytes.end());
  if (!header) return text;
  const std::size_t length = text.size() + counted;
  return std::string{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF), 0, 0} + text;
}

DiscTitles PackTitles() {
  DiscTitles titles;
  titles.disc = {"Packed Disc", "Pack Band"};
  titles.tracks[1] = {"One", "Pack Band"};
  titles.tracks[2] = {"Two", "A Guest"};
  titles.tracks[3] = {"Three", "Pack Band"};
  return titles;
}

DiscTitles OwnTitleOverPacks() {
  DiscTitles titles = PackTitles();
  titles.disc.title = "Own Title";
  return titles;
}

// kThree as one BIN whose sheet opens with `lines` and a CDTEXTFILE line naming `name`;
// `write` makes what it names.
Writer WithCdTextFile(const std::string& name,
                      std::function<void(const std::filesystem::path&)> write,
                      const std::string& lines = "") {
  return Edited(
      OneFile(AudioFormat::RawLittle),
      [=, write = std::move(write)](std::string& text, const std::filesystem::path& folder) {
        text = lines + "CDTEXTFILE \"" + name + "\"\n" + text;
        if (write) write(folder);
      });
}

// Every line of the sheet in lower case, file names aside.
void LowerCommands(std::string& text, const std::filesystem::path&) {
  for (const char* word : {"FILE", "TRACK", "INDEX", "AUDIO", "WAVE", "PREGAP"}) {
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find(word) != std::string::npos) Replace(text, word, lower);
  }
}

// The BIN's sectors as a karaoke disc's: each followed by 96 bytes of graphics.
void MakeKaraoke(std::string& text, const std::filesystem::path& folder) {
  const std::string bin = ReadText(folder / "disc.bin");
  std::string karaoke;
  for (std::size_t at = 0; at < bin.size(); at += 2352)
    karaoke += bin.substr(at, 2352) + std::string(96, '?');
  test::WriteFile(folder / "disc.bin", karaoke);
  Replace(text, "AUDIO", "CDG");
}

DiscTitles QuotedTitles() {
  DiscTitles titles;
  titles.disc = {"The \"Best\" Of", ""};
  titles.tracks[1] = {"Song \"1\" (12\" version)", "Band"};
  return titles;
}

// The rip's sound files compressed after the sheet was written: the sheet still names .wav.
Writer Compressed(const Writer& write, const std::string& format) {
  return Edited(write, [format](std::string& text, const auto&) {
    Replace(text, "." + format + "\"", ".wav\"");
    Replace(text, " " + CueType(AudioFormat::Flac16), " WAVE");
  });
}

TestDisc Tracks(int count, std::int32_t frames) {
  return TestDisc{std::vector<TestTrack>(static_cast<std::size_t>(count), TestTrack{frames})};
}

const Rip kRips[] = {
    // Sound files of every sample format come out at their true level.
    {"float WAVE", kThree, OneFile(AudioFormat::WaveFloat), {}},
    {"double WAVE", kThree, OneFile(AudioFormat::WaveDouble), {}},
    {"24-bit WAVE", kThree, OneFile(AudioFormat::Wave24), {}},
    {"32-bit WAVE", kThree, OneFile(AudioFormat::Wave32), {}},
    {"8-bit WAVE", kThree, OneFile(AudioFormat::Wave8), {}, 8},
    {"AIFF", kThree, OneFile(AudioFormat::Aiff16), {}},
    {"24-bit FLAC", kThree, OneFile(AudioFormat::Flac24), {}},
    // A FLAC that does not say how long it is, as one file and as one file a track.
    {"FLAC of unsaid length", kThree, OneFile(AudioFormat::FlacUnsized), {}},
    {"FLACs of unsaid length, one a track",
     kGapped,
     PerTrack(AudioFormat::FlacUnsized, GapPlace::OwnFile),
     {}},
    // One file a track, each gap ending the file before its track's.
    {"WAVE a track, gaps ending the file before",
     kGapped,
     PerTrack(AudioFormat::Wave16, GapPlace::PreviousFile),
     {}},
    {"BIN a track, gaps ending the file before",
     kGappedButFirst,
     PerTrack(AudioFormat::RawLittle, GapPlace::PreviousFile),
     {}},
    {"FLAC a track, gaps ending the file before",
     kGapped,
     PerTrack(AudioFormat::Flac24, GapPlace::PreviousFile),
     {}},
    {"MOTOROLA a track, gaps in their own files",
     kGappedButFirst,
     PerTrack(AudioFormat::RawBig, GapPlace::OwnFile),
     {}},
    {"POSTGAP silence", kGapped,
     Edited(OneFile(AudioFormat::Wave16),
            [](std::string& text, const auto&) {
              Replace(text, "  TRACK 04 AUDIO\n    PREGAP 00:00:40\n",
                      "    POSTGAP 00:00:40\n  TRACK 04 AUDIO\n");
            }),
     {}},
    // Line ends.
    {"no newline after the last line",
     kThree,
     Edited(OneFile(AudioFormat::RawLittle),
            [](std::string& text, const auto&) { text.pop_back(); }),
     {}},
    {"CR LF line ends",
     kGapped,
     Edited(PerTrack(AudioFormat::Wave16, GapPlace::PreviousFile),
            [](std::string& text, const auto&) { Replace(text, "\n", "\r\n"); }),
     {}},
    {"CR LF line ends, none after the last line",
     kThree,
     Edited(OneFile(AudioFormat::Wave16),
            [](std::string& text, const auto&) {
              Replace(text, "\n", "\r\n");
              text.resize(text.size() - 2);
            }),
     {}},
    // Sheets as editors of every kind leave them.
    {"commands in lower case", kGapped, Edited(OneFile(AudioFormat::Wave16), LowerCommands), {}},
    {"a Ctrl-Z after the last line",
     kThree,
     Edited(OneFile(AudioFormat::RawLittle),
            [](std::string& text, const auto&) { text += "\x1A"; }),
     {}},
    {"CR line ends",
     kGapped,
     Edited(PerTrack(AudioFormat::Wave16, GapPlace::PreviousFile),
            [](std::string& text, const auto&) { Replace(text, "\n", "\r"); }),
     {}},
    {"quotes inside quoted titles", kThree,
     Edited(OneFile(AudioFormat::RawLittle),
            [](std::string& text, const auto&) {
              Replace(text, "  TRACK 01 AUDIO\n",
                      "  TRACK 01 AUDIO\n    TITLE \"Song \"1\" (12\" version)\"\n"
                      "    PERFORMER \"Band\"\n");
              text = "TITLE \"The \"Best\" Of\"\n" + text;
            }),
     {}, 16, QuotedTitles()},
    // Karaoke discs: the sound of each sector, the graphics after it passed over.
    {"TRACK CDG, sectors of 2448 bytes", kThree, Edited(OneFile(AudioFormat::RawLittle), MakeKaraoke),
     {}},
    // File names as other systems write them.
    {"FILE in other letter case",
     kThree,
     Edited(OneFile(AudioFormat::RawLittle),
            [](std::string& text, const auto&) { Replace(text, "disc.bin", "Disc.BIN"); }),
     {}},
    {"FILE with back-slashes",
     kThree,
     Edited(OneFile(AudioFormat::Wave16),
            [](std::string& text, const std::filesystem::path& folder) {
              std::filesystem::create_directories(folder / "Rips" / "Album");
              std::filesystem::rename(folder / "disc.wav", folder / "Rips" / "Album" / "disc.wav");
              Replace(text, "disc.wav", "rips\\\\ALBUM\\\\disc.wav");
            }),
     {}},
    {"FILE with the ripping machine's Windows path",
     kThree,
     Edited(OneFile(AudioFormat::Wave16),
            [](std::string& text, const auto&) {
              Replace(text, "\"disc.wav\"", "\"C:\\Users\\Me\\Music\\disc.wav\"");
            }),
     {}},
    {"FILE with an absolute path elsewhere",
     kThree,
     Edited(OneFile(AudioFormat::Flac16),
            [](std::string& text, const auto&) {
              Replace(text, "\"disc.flac\"", "\"/home/ripper/rips/Disc.flac\"");
            }),
     {}},
    // The WAVE files a sheet names, since compressed: the one sound file of each stem plays.
    {"FILE of a WAVE since compressed to FLAC", kGapped,
     Compressed(OneFile(AudioFormat::Flac24), "flac"), {}},
    {"WAVE a track, since compressed to FLAC", kGapped,
     Compressed(PerTrack(AudioFormat::Flac16, GapPlace::PreviousFile), "flac"), {}},
    {"a BIN since compressed to FLAC", kThree,
     Edited(OneFile(AudioFormat::Flac16),
            [](std::string& text, const auto&) {
              Replace(text, "\"disc.flac\" FLAC", "\"disc.bin\" BINARY");
            }),
     {}},
    {"a missing WAVE, two sound files of its stem", {},
     [](const TestDisc&, const auto& f) {
       test::WriteAudio(f / "a.flac", AudioFormat::Flac16, std::vector<std::int16_t>(2352));
       test::WriteAudio(f / "a.aiff", AudioFormat::Aiff16, std::vector<std::int16_t>(2352));
       return OneTrackCue(f, "a.wav", "WAVE");
     },
     {"disc.cue: ", "a.wav", "No such file"}},
    {"a sheet naming itself as its BINARY file", {},
     [](const TestDisc&, const auto& f) { return OneTrackCue(f, "disc.cue", "BINARY"); },
     {"disc.cue: ", "names the cue sheet itself"}},
    {"a sheet naming itself in other letter case", {},
     [](const TestDisc&, const auto& f) { return OneTrackCue(f, "DISC.CUE", "WAVE"); },
     {"disc.cue: ", "names the cue sheet itself"}},
    {"a missing FILE",
     {},
     [](const TestDisc&, const auto& f) { return OneTrackCue(f, "gone.bin", "BINARY"); },
     {"disc.cue: ", "gone.bin", "No such file"}},
    // CD-Text files: their titles where the sheet names none; a file that holds none leaves the
    // disc playable without them.
    {"CDTEXTFILE of text packs", kThree,
     WithCdTextFile("disc.cdt",
                    [](const auto& f) { test::WriteFile(f / "disc.cdt", ThreeTrackPacks(false)); }),
     {}, 16, PackTitles()},
    {"CDTEXTFILE with a header, in other letter case, with back-slashes", kThree,
     WithCdTextFile("text\\\\DISC.CDT",
                    [](const auto& f) {
                      std::filesystem::create_directories(f / "Text");
                      test::WriteFile(f / "Text" / "disc.cdt", ThreeTrackPacks(true));
                    }),
     {}, 16, PackTitles()},
    {"CDTEXTFILE beside the sheet's own TITLE", kThree,
     WithCdTextFile(
         "disc.cdt",
         [](const auto& f) { test::WriteFile(f / "disc.cdt", ThreeTrackPacks(false)); },
         "TITLE \"Own Title\"\n"),
     {}, 16, OwnTitleOverPacks()},
    {"a missing CDTEXTFILE", kThree, WithCdTextFile("gone.cdt", {}), {}},
    {"a CDTEXTFILE of garbage", kThree,
     WithCdTextFile("disc.cdt",
                    [](const auto& f) { test::WriteFile(f / "disc.cdt", "no CD-Text here\n"); }),
     {}},
    {"a CDTEXTFILE whose header miscounts", kThree,
     WithCdTextFile(
         "disc.cdt",
         [](const auto& f) { test::WriteFile(f / "disc.cdt", ThreeTrackPacks(true, 6)); }),
     {}},
    {"a FIFO for the CDTEXTFILE", kThree,
     WithCdTextFile("pipe.cdt", [](const auto& f) { MakeFifo(f / "pipe.cdt"); }),
     {"disc.cue", "pipe.cdt", "not a regular file"}},
    // The number of tracks a disc may hold.
    {"99 tracks", Tracks(99, 30), OneFile(AudioFormat::RawLittle), {}},
    {"100 tracks",
     Tracks(100, 30),
     OneFile(AudioFormat::RawLittle),
     {"disc.cue", "more than 99 tracks"}},
    // What is not a regular file is never opened.
    {"a FIFO for a FILE",
     {},
     [](const TestDisc&, const auto& f) {
       MakeFifo(f / "pipe.bin");
       return OneTrackCue(f, "pipe.bin", "BINARY");
     },
     {"disc.cue", "pipe.bin", "not a regular file"}},
    {"a FIFO for the cue sheet",
     {},
     [](const TestDisc&, const auto& f) {
       MakeFifo(f / "disc.cue");
       return f / "disc.cue";
     },
     {"disc.cue", "not a regular file"}},
    // Sound files named as raw samples would play as noise.
    {"a FLAC said to be BINARY",
     {},
     [](const TestDisc&, const auto& f) {
       test::WriteAudio(f / "disc.flac", AudioFormat::Flac16, std::vector<std::int16_t>(2352));
       return OneTrackCue(f, "disc.flac", "BINARY");
     },
     {"disc.cue", "disc.flac", "holds FLAC sound", "BINARY"}},
    {"a WAVE said to be MOTOROLA",
     {},
     [](const TestDisc&, const auto& f) {
       test::WriteAudio(f / "a.wav", AudioFormat::Wave16, std::vector<std::int16_t>(2352));
       return OneTrackCue(f, "a.wav", "MOTOROLA");
     },
     {"a.wav", "holds WAVE sound", "MOTOROLA"}},
    {"an MP3 said to be BINARY",
     {},
     [](const TestDisc&, const auto& f) {
       test::WriteFile(f / "a.mp3", "ID3\x04" + std::string(20000, '\x11'));
       return OneTrackCue(f, "a.mp3", "BINARY");
     },
     {"a.mp3", "holds MP3 sound"}},
    // Sound formats libsndfile does not read: what to do, rather than noise or "not a sound file".
    {"Monkey's Audio", {}, FileStartingAs("a.ape", "MAC \x96\x0f", "WAVE"),
     {"disc.cue", "a.ape: Monkey's Audio is not supported; convert it to FLAC"}},
    {"WavPack", {}, FileStartingAs("a.wv", std::string("wvpk\x20\0\0\0", 8), "WAVE"),
     {"a.wv: WavPack is not supported; convert it to FLAC"}},
    {"TTA", {}, FileStartingAs("a.tta", std::string("TTA1\x01\0\x02\0", 8), "WAVE"),
     {"a.tta: TTA is not supported; convert it to FLAC"}},
    {"ALAC in MPEG-4", {}, FileStartingAs("a.m4a", std::string("\0\0\0\x20", 4) + "ftypM4A ", "WAVE"),
     {"a.m4a: MPEG-4 audio (ALAC, AAC) is not supported; convert it to FLAC"}},
    {"Monkey's Audio said to be BINARY", {}, FileStartingAs("a.ape", "MAC \x96\x0f", "BINARY"),
     {"a.ape: Monkey's Audio is not supported"}},
    {"a missing WAVE that became Monkey's Audio", {},
     [](const TestDisc&, const auto& f) {
       test::WriteFile(f / "a.ape", "MAC \x96\x0f" + std::string(20000, '\x11'));
       return OneTrackCue(f, "a.wav", "WAVE");
     },
     {"a.ape: Monkey's Audio is not supported"}},
    {"TOC naming WavPack", {},
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wv\" 0\n",
             [](const auto& f) { test::WriteFile(f / "a.wv", "wvpk" + std::string(9000, 'x')); }),
     {"disc.toc", "a.wv: WavPack is not supported; convert it to FLAC"}},
    {"an INDEX 00 after its INDEX 01 in one file",
     kThree,
     Edited(OneFile(AudioFormat::RawLittle),
            [](std::string& text, const auto&) {
              Replace(text, "INDEX 00 00:01:45", "INDEX 00 00:02:00");
            }),
     {"track 2", "INDEX 00 follows its INDEX 01"}},
    // cdrdao TOC files: audio files decoded as what they hold, tracks as the statements put them
    // together, CD-Text.
    {"TOC naming one WAVE", kOneTrack,
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0\n",
             [](const auto& f) { WriteWave(f / "a.wav", kOneTrack); }),
     {}},
    {"TOC, tracks cut from one WAVE", kGapped, Toc(AudioFormat::Wave16, test::TocFiles::One), {}},
    {"TOC, tracks cut from one raw file, a data track", kGappedButFirst,
     Toc(AudioFormat::RawBig, test::TocFiles::One),
     {}},
    {"TOC, SILENCE, FILE and START, one WAVE a track", kGapped,
     Toc(AudioFormat::Wave16, test::TocFiles::PerTrack),
     {}},
    {"TOC, gaps in files of their own, PREGAP", kGappedButFirst,
     Toc(AudioFormat::RawBig, test::TocFiles::GapFiles),
     {}},
    {"TOC, raw files with SWAP", kGapped,
     Edited(Toc(AudioFormat::RawLittle, test::TocFiles::PerTrack),
            [](std::string& text, const auto&) { Replace(text, ".bin\" 0", ".bin\" SWAP 0"); }),
     {}},
    {"TOC naming FLAC files", kGapped, Toc(AudioFormat::Flac24, test::TocFiles::GapFiles), {}},
    {"TOC naming a float WAVE", kThree, Toc(AudioFormat::WaveFloat, test::TocFiles::One), {}},
    {"TOC naming a WAVE as .cdr", kOneTrack,
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.cdr\" 0\n",
             [](const auto& f) { WriteWave(f / "a.cdr", kOneTrack); }),
     {}},
    {"TOC, a track from pieces that end inside frames", kThree,
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 1000\nFILE \"a.wav\" 1000 69560\n"
             "TRACK AUDIO\nFILE \"a.wav\" 70560 8820\nFILE \"a.wav\" 79380 52920\nSTART 00:00:15\n"
             "TRACK AUDIO\nFILE \"a.wav\" 132300\n",
             [](const auto& f) { WriteWave(f / "a.wav", kThree); }),
     {}},
    {"TOC with CD-TEXT", kThree,
     Edited(Toc(AudioFormat::Wave16, test::TocFiles::PerTrack),
            [](std::string& text, const auto&) {
              Replace(text, "CD_DA\n", std::string("CD_DA\n") + kDiscText);
              Replace(text, "// Track 1\nTRACK AUDIO\n", "TRACK AUDIO\n" + TrackText("Intro"));
              Replace(text, "// Track 2\nTRACK AUDIO\n",
                      "TRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n"
                      "ISRC \"DEXXX9800001\"\n" +
                          TrackText("Song \xE2\x80\x94 UTF-8"));
              Replace(text, "// Track 3\nTRACK AUDIO\n", "TRACK AUDIO\n" + TrackText("Coda"));
            }),
     {},
     16,
     BandTitles()},
    {"TOC with CR LF line ends and comments", kThree,
     Edited(Toc(AudioFormat::Wave16, test::TocFiles::One),
            [](std::string& text, const auto&) {
              Replace(text, "\n", " // a comment\r\n");
              text.pop_back();
            }),
     {}},
    {"TOC of 100 tracks", Tracks(100, 30), Toc(AudioFormat::RawBig, test::TocFiles::One),
     {"disc.toc", "more than 99 tracks"}},
    {"a FIFO for the TOC file", {},
     [](const TestDisc&, const auto& f) {
       MakeFifo(f / "disc.toc");
       return f / "disc.toc";
     },
     {"disc.toc", "not a regular file"}},
    {"TOC naming a FIFO", {},
     TocText("CD_DA\nTRACK AUDIO\nFILE \"pipe.wav\" 0\n",
             [](const auto& f) { MakeFifo(f / "pipe.wav"); }),
     {"disc.toc", "pipe.wav", "not a regular file"}},
    {"TOC naming a FIFO for its data file", {},
     TocText("CD_ROM\nTRACK MODE1\nDATAFILE \"pipe.iso\"\n",
             [](const auto& f) { MakeFifo(f / "pipe.iso"); }),
     {"disc.toc", "pipe.iso", "not a regular file"}},
    {"TOC reading a FIFO", {}, TocText("CD_DA\nTRACK AUDIO\nFIFO \"/tmp/x\" 1000\n"),
     {"disc.toc", "line 3", "FIFO", "read once only"}},
    {"TOC reading standard input", {}, TocText("CD_DA\nTRACK AUDIO\nFILE \"-\" 0\n"),
     {"disc.toc", "line 3", "standard input"}},
    {"TOC with a statement of no kind", {}, TocText("CD_DA\nTRACK AUDIO\nPLAY \"a.wav\"\n"),
     {"disc.toc", "not a cdrdao TOC file", "line 3", "\"PLAY\" is no TOC file statement"}},
    {"TOC with a string not closed", {}, TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wav 0\n"),
     {"disc.toc", "line 3", "not closed"}},
    {"TOC with a CD-TEXT block not closed", {},
     TocText("CD_DA\nCD_TEXT {\n LANGUAGE_MAP { 0 : EN }\n LANGUAGE 0 { TITLE \"x\"\n"),
     {"disc.toc", "not a cdrdao TOC file"}},
    {"TOC naming no track", {}, TocText("CD_DA\n// nothing yet\n"),
     {"disc.toc", "names no track"}},
    {"TOC with a FILE starting beyond its end", {},
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 00:05:00\n",
             [](const auto& f) { WriteWave(f / "a.wav", kOneTrack); }),
     {"disc.toc", "track 1", "a.wav", "beyond the end"}},
    {"TOC with START past its track's end", {},
     TocText("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0\nSTART 00:04:00\n",
             [](const auto& f) { WriteWave(f / "a.wav", kOneTrack); }),
     {"disc.toc", "track 1", "no length"}},
    {"TOC naming a missing data file", {}, TocText("CD_ROM\nTRACK MODE1\nDATAFILE \"gone.iso\"\n"),
     {"disc.toc", "gone.iso", "No such file"}},
    // NRG images burnt track at once: libcdio puts each track 150 sectors after the one
    // before, sectors the image does not hold; they play as silence.
    {"NRG burnt track at once", kTrackAtOnce,
     [](const TestDisc& d, const auto& f) { return test::WriteTrackAtOnceNrg(d, f); }, {}},
    {"a FIFO for the NRG image", {},
     [](const TestDisc&, const auto& f) {
       MakeFifo(f / "disc.nrg");
       return f / "disc.nrg";
     },
     {"disc.nrg", "not a regular file"}},
};

// Runs in the image's folder while it lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Whether each address from 0 to the lead-out is heard: data tracks never are.
std::vector<bool> Heard(const TestDisc& disc) {
  std::vector<bool> heard(static_cast<std::size_t>(disc.LeadOut()), true);
  for (std::size_t t = 0; t < disc.tracks.size(); ++t) {
    if (disc.tracks[t].audio) continue;
    const std::int32_t start = disc.TrackStart(static_cast<int>(t) + 1);
    for (std::int32_t a = start - disc.tracks[t].gap; a < start + disc.tracks[t].frames; ++a)
      heard[static_cast<std::size_t>(a)] = false;
  }
  return heard;
}

class RipLayout : public ::testing::TestWithParam<Rip> {};

TEST_P(RipLayout, GivesThePressedDiscOrSaysWhy) {
  const Rip& rip = GetParam();
  test::ScratchFolder folder("rip");
  const std::filesystem::path image =
      rip.write(rip.disc, folder.Path()).lexically_relative(folder.Path());
  InFolder here(folder.Path());
  if (!rip.error.empty()) {
    try {
      OpenDrive(image.string());
      FAIL() << rip.name << " opened";
    } catch (const std::runtime_error& error) {
      const std::string text = error.what();
      for (const std::string& word : rip.error)
        EXPECT_NE(text.find(word), std::string::npos) << rip.name << ": \"" << text << "\"";
    }
    return;
  }
  const auto drive = OpenDrive(image.string());
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  const DiscToc& toc = *report.toc;
  const TestDisc& disc = rip.disc;
  ASSERT_EQ(toc.TrackCount(), static_cast<int>(disc.tracks.size()));
  for (int t = 1; t <= toc.TrackCount(); ++t) {
    EXPECT_EQ(toc.Find(t)->start, disc.TrackStart(t)) << "track " << t;
    EXPECT_EQ(toc.Find(t)->audio, disc.tracks[static_cast<std::size_t>(t - 1)].audio);
  }
  ASSERT_EQ(toc.LeadOut(), disc.LeadOut());
  EXPECT_EQ(toc.Titles(), rip.titles);
  // Uneven reads from uneven places cross every track and file boundary.
  const auto mask = static_cast<std::int16_t>(0xffff << (16 - rip.bits));
  const std::vector<bool> heard = Heard(disc);
  std::int32_t address = 150;
  int count = 1;
  while (address < disc.LeadOut()) {
    count = std::min(count, disc.LeadOut() - address);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count) * 1176, 7);
    drive->Read(address, count, samples.data());
    std::vector<std::int16_t> expected = disc.Samples(address, count);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const bool on = heard[static_cast<std::size_t>(address) + i / 1176];
      expected[i] = on ? static_cast<std::int16_t>(expected[i] & mask) : std::int16_t{0};
    }
    ASSERT_EQ(samples, expected) << rip.name << " at " << address;
    address += count;
    count = count * 3 % 97 + 1;
  }
}

// Runs in a child that gives up root first, since root reads every file; exits 0 when the
// error names the sheet and the fault.
void OpenUnreadableAsNobody(const std::filesystem::path& cue) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
  try {
    OpenDrive(cue.string());
    std::_Exit(4);
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    if (text.find("disc.cue: ") == std::string::npos) std::_Exit(5);
    if (text.find("disc.wav: Permission denied") == std::string::npos) std::_Exit(6);
  }
  std::_Exit(0);
}

TEST(RipLayout, AFileThatMayNotBeReadIsSaidToBeSo) {
  test::ScratchFolder folder("unreadable");
  const auto cue = WriteOneFileCue(kThree, folder.Path(), AudioFormat::Wave16);
  std::filesystem::permissions(folder / "disc.wav", std::filesystem::perms::none);
  EXPECT_EXIT(OpenUnreadableAsNobody(cue), ::testing::ExitedWithCode(0), "");
}

// Half a minute of one track.
const TestDisc kHalfMinute{{{30 * 75}}};

// `samples` as MP3 frames at the bit rate LAME picks for `level` (0 the highest, 1 the lowest),
// written by libsndfile, without the first frame (the Xing header that says the length).
std::string Mp3Frames(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                      double level) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  {
    SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw std::runtime_error(sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    sf_writef_short(file.get(), samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  }
  const std::string bytes = ReadText(path);
  if (bytes.find("Xing") != 36) throw std::logic_error("the first frame is no Xing header");
  static const int kRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  return bytes.substr(144 * kRates[byte(2) >> 4] * 1000 / 44100 + (byte(2) >> 1 & 1));
}

// kHalfMinute's sound as an MP3 whose bit rate rises after its first ten seconds, with no header
// that says its length, as some encoders write them.
void WriteMp3WithoutXingHeader(const std::filesystem::path& path) {
  const std::vector<std::int16_t> samples = kHalfMinute.Samples(150, kHalfMinute.LeadOut() - 150);
  const auto split = samples.begin() + 2 * 44100 * 10;
  const std::string low = Mp3Frames(path, {samples.begin(), split}, 1.0);
  const std::string high = Mp3Frames(path, {split, samples.end()}, 0.0);
  test::WriteFile(path, low + high);
}

TEST(RipLayout, AnMp3ThatDoesNotSayItsLengthLastsWhatItDecodesTo) {
  test::ScratchFolder folder("mp3");
  WriteMp3WithoutXingHeader(folder / "disc.mp3");
  SF_INFO info{};
  sf_count_t decoded = 0;
  {
    SndFile file(sf_open((folder / "disc.mp3").c_str(), SFM_READ, &info));
    ASSERT_TRUE(file);
    std::vector<float> buffer(2 * 4096);
    for (sf_count_t got; (got = sf_readf_float(file.get(), buffer.data(), 4096)) > 0;)
      decoded += got;
  }
  ASSERT_GT(std::abs(info.frames - decoded), 44100)
      << "libsndfile misjudges it by over a second"
      << " (" << info.frames << " frames said, " << decoded << " decoded)";
  const auto drive = OpenDrive(OneTrackCue(folder.Path(), "disc.mp3", "MP3").string());
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  EXPECT_EQ(report.toc->LeadOut(), 150 + (decoded + 587) / 588);
}

// The power of `frequency` (Hz) in the left channel of 44,100 Hz stereo samples.
double Power(const std::vector<std::int16_t>& samples, double frequency) {
  double re = 0;
  double im = 0;
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const double phase = 2 * M_PI * frequency * static_cast<double>(i) / 44100;
    re += samples[2 * i] * std::cos(phase);
    im += samples[2 * i] * std::sin(phase);
  }
  return re * re + im * im;
}

TEST(RipLayout, AnOpusRipPlaysAt44100HzInTimeAndInTune) {
  // Three seconds a track, each a tone of its own, encoded from 48 kHz as Opus always is.
  const double kTones[] = {440, 1000, 2500};
  test::ScratchFolder folder("opus");
  {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SndFile file(sf_open((folder / "disc.opus").c_str(), SFM_WRITE, &info));
    ASSERT_TRUE(file) << sf_strerror(nullptr);
    std::vector<float> samples(2 * 48000 * 9);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
      const double tone = kTones[i / (48000 * 3)];
      samples[2 * i] = samples[2 * i + 1] =
          static_cast<float>(0.25 * std::sin(2 * M_PI * tone * static_cast<double>(i) / 48000));
    }
    sf_writef_float(file.get(), samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  }
  test::WriteFile(folder / "disc.cue",
                  "FILE \"disc.opus\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n"
                  "    INDEX 01 00:06:00\n");
  const auto drive = OpenDrive((folder / "disc.cue").string());
  const DriveReport report = drive->Poll();
  ASSERT_TRUE(report.toc);
  ASSERT_EQ(report.toc->TrackCount(), 3);
  EXPECT_EQ(report.toc->Find(2)->start, 150 + 225);
  EXPECT_EQ(report.toc->Find(3)->start, 150 + 450);
  EXPECT_EQ(report.toc->LeadOut(), 150 + 675);
  const auto read = [&](std::int32_t address, int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count) * 1176);
    drive->Read(address, count, samples.data());
    return samples;
  };
  std::vector<std::vector<std::int16_t>> middles;
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE("track " + std::to_string(t + 1));
    // The middle second, clear of the changes of tone.
    middles.push_back(read(150 + 225 * t + 75, 75));
    const std::vector<std::int16_t>& middle = middles.back();
    for (int other = 0; other < 3; ++other) {
      if (other != t) {
        EXPECT_GT(Power(middle, kTones[t]), 1000 * Power(middle, kTones[other]));
      }
    }
    double sum = 0;
    for (std::int16_t s : middle) sum += static_cast<double>(s) * s;
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(middle.size())), 0.25 * 32768 / std::sqrt(2),
                0.25 * 32768 / std::sqrt(2) / 20)
        << "the tone's level, within 5 %";
  }
  // Read again after a jump elsewhere, the same sound comes back.
  const std::vector<std::int16_t> again = read(150 + 225 + 75, 75);
  int worst = 0;
  for (std::size_t i = 0; i < again.size(); ++i)
    worst = std::max(worst, std::abs(again[i] - middles[1][i]));
  EXPECT_LT(worst, 30) << "of a tone of amplitude 8192";
}

TEST(RipLayout, EachFileStoodInForIsNamedOnceOnTheTerminal) {
  test::ScratchFolder folder("stand-in");
  const auto cue =
      Compressed(PerTrack(AudioFormat::Flac16, GapPlace::OwnFile), "flac")(kThree, folder.Path());
  ::testing::internal::CaptureStderr();
  OpenDrive(cue.string());
  const std::string said = ::testing::internal::GetCapturedStderr();
  for (const char* number : {"01", "02", "03"}) {
    const std::string line = std::string("FILE \"") + number + ".wav\" is missing; playing " +
                             (folder / number).string() + ".flac instead\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
  }
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
}

INSTANTIATE_TEST_SUITE_P(Rips, RipLayout, ::testing::ValuesIn(kRips), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
}  // namespace tornello
