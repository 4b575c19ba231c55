/*
 * Feeds DecodeWave files assembled in memory and checks both what it accepts and how it refuses.
 * Accepted files are compared by channels, rate, bits and 16-bit samples; refused ones must throw
 * a std::runtime_error whose text names the cause. The files come from the shared chunk builders,
 * and a few are then altered byte by byte to reach states the builders do not produce.
 */
#include "platform/wave_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/platform/sound/sound_test_support.h"

namespace tornello {
namespace {

using test::Bytes;
using test::Chunk;
using test::FormatChunk;
using test::RiffFile;
using test::Samples16;

// Each value is cut to one byte, so character literals and numbers up to 255 can be mixed.
Bytes Raw(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

// Eight bytes. The values cover both signs and the lowest sample, and 300 has two different
// nonzero bytes, so a swapped byte order would show.
const Bytes kFourSamples = Samples16({1, -2, 300, -32768});

// bits is the width in the file, while samples are the decoded 16-bit values: an 8-bit file still
// reports 8.
struct GoodCase {
  const char* what;
  Bytes file;
  int channels;
  int rate;
  int bits;
  std::vector<std::int16_t> samples;
};

TEST(DecodeWave, TakesFormatAndSamplesAndSkipsOtherChunks) {
  const Bytes fmtMono = FormatChunk(1, 1, 22050, 16);
  const Bytes data = Chunk("data", kFourSamples);
  // A format chunk with the two-byte extension size that some writers add.
  Bytes extendedBody(fmtMono.begin() + 8, fmtMono.end());
  // The copy above left out the tag and size, the first eight bytes, because Chunk writes them
  // anew, now with a size of 18 instead of 16.
  extendedBody.insert(extendedBody.end(), {std::byte{0}, std::byte{0}});
  // Unsigned 8-bit samples are centred on 128 and scaled by 256: 255 becomes 127 * 256 = 32512, 64
  // becomes -16384, and 0 becomes -32768. An empty data chunk is accepted and gives no samples.
  const std::vector<GoodCase> cases = {
      {"plain mono", RiffFile("WAVE", {fmtMono, data}), 1, 22050, 16, {1, -2, 300, -32768}},
      {"stereo at 44.1 kHz",
       RiffFile("WAVE", {FormatChunk(1, 2, 44100, 16), data}),
       2,
       44100,
       16,
       {1, -2, 300, -32768}},
      {"chunks before, between and after",
       RiffFile("WAVE", {Chunk("JUNK", Raw({1, 2, 3})), fmtMono, Chunk("LIST", Raw({'I', 'N'})),
                         data, Chunk("cue ", Raw({9}))}),
       1,
       22050,
       16,
       {1, -2, 300, -32768}},
      {"data before format", RiffFile("WAVE", {data, fmtMono}), 1, 22050, 16, {1, -2, 300, -32768}},
      {"18-byte format chunk",
       RiffFile("WAVE", {Chunk("fmt ", extendedBody), data}),
       1,
       22050,
       16,
       {1, -2, 300, -32768}},
      {"8-bit unsigned widened",
       RiffFile("WAVE", {FormatChunk(1, 1, 11025, 8), Chunk("data", Raw({0, 128, 255, 64}))}),
       1,
       11025,
       8,
       {-32768, 0, 32512, -16384}},
      {"no samples", RiffFile("WAVE", {fmtMono, Chunk("data", {})}), 1, 22050, 16, {}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    const WaveData wave = DecodeWave(c.file);
    EXPECT_EQ(wave.channels, c.channels);
    EXPECT_EQ(wave.samplesPerSecond, c.rate);
    EXPECT_EQ(wave.bitsPerSample, c.bits);
    EXPECT_EQ(wave.samples, c.samples);
  }
}

TEST(DecodeWave, OddSizedChunkIsFollowedByItsPadByte) {
  // Without skipping the pad the data chunk would be read one byte off.
  const Bytes file = RiffFile(
      "WAVE", {FormatChunk(1, 1, 22050, 16), Chunk("LIST", Raw({7})), Chunk("data", kFourSamples)});
  EXPECT_EQ(DecodeWave(file).samples, (std::vector<std::int16_t>{1, -2, 300, -32768}));
}

// message is a fragment that the error text must contain, not the whole text.
struct BadCase {
  const char* what;
  Bytes file;
  std::string message;
};

TEST(DecodeWave, RefusesWhatItCannotPlayAndSaysWhy) {
  const Bytes fmtMono = FormatChunk(1, 1, 22050, 16);
  const Bytes data = Chunk("data", kFourSamples);
  Bytes truncated = RiffFile("WAVE", {fmtMono, data});
  // Cuts three bytes off the samples while the size fields stay as written: the data chunk still
  // claims 8 bytes but only 5 are left.
  truncated.resize(truncated.size() - 3);
  Bytes badAlign = FormatChunk(1, 2, 22050, 16);
  // Eight bytes of tag and size, then offset 12 in the body: the low byte of the block alignment.
  // Two channels of 16 bits need 4, so 2 contradicts the other fields.
  badAlign[8 + 12] = std::byte{2};
  // Apart from the empty file, each case spoils one thing in an otherwise regular file, so that
  // the message can be tied to its cause. For half a frame, 2 bytes of data meet frames of 4.
  const std::vector<BadCase> cases = {
      {"empty", {}, "not a RIFF file"},
      {"another container", RiffFile("AVI ", {fmtMono, data}), "form type \"AVI \" is not WAVE"},
      {"no format", RiffFile("WAVE", {data}), "no \"fmt \" chunk"},
      {"no samples", RiffFile("WAVE", {fmtMono}), "no \"data\" chunk"},
      {"floating point", RiffFile("WAVE", {FormatChunk(3, 1, 22050, 32), data}),
       "format tag 3 is not PCM"},
      {"compressed", RiffFile("WAVE", {FormatChunk(2, 1, 22050, 4), data}),
       "format tag 2 is not PCM"},
      {"three channels", RiffFile("WAVE", {FormatChunk(1, 3, 22050, 16), data}), "3 channels"},
      {"no channels", RiffFile("WAVE", {FormatChunk(1, 0, 22050, 16), data}), "0 channels"},
      {"24-bit", RiffFile("WAVE", {FormatChunk(1, 1, 22050, 24), data}), "24-bit samples"},
      {"no rate", RiffFile("WAVE", {FormatChunk(1, 1, 0, 16), data}), "0 samples per second"},
      {"block alignment", RiffFile("WAVE", {badAlign, data}), "block alignment 2"},
      {"short format chunk", RiffFile("WAVE", {Chunk("fmt ", Raw({1, 0, 1, 0})), data}),
       "\"fmt \" chunk of 4 bytes"},
      {"truncated samples", truncated, "\"data\" chunk of 8 bytes runs past the end"},
      {"half a frame", RiffFile("WAVE", {FormatChunk(1, 2, 22050, 16), Chunk("data", Raw({1, 2}))}),
       "not a whole number of 4-byte frames"},
      {"two data chunks", RiffFile("WAVE", {fmtMono, data, data}), "more than one \"data\""},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeWave(c.file);
      // Reached only if DecodeWave returns; without it a wrongly accepted file would pass
      // unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the very start, so this tests for
      // the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("WAVE file: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace tornello
