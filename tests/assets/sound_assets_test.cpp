// The committed sounds, read as stored: their format and length, their levels, the crackles of
// the groove noise and its loop seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/assets/stored_assets.h"

namespace tornello {
namespace {

using test::ParseWave;
using test::ReadBytes;
using test::StoredWave;

// A frame is one sample for each channel, so the 90737 stereo frames of Trace.wav are 181474
// samples and 362948 bytes of data.
struct ExpectedSound {
  const char* file;
  int channels;
  int rate;
  std::size_t frames;
};

constexpr ExpectedSound kSounds[] = {
    {"ArmDown.wav", 1, 44100, 13365},
    {"Trace.wav", 2, 22050, 90737},
    {"Click.wav", 1, 22050, 628},
};

StoredWave Load(const char* file) { return ParseWave(ReadBytes(test::AssetPath(file))); }

// The end is clamped to the frame count, so the default range covers the whole sound; an empty
// range gives 0.
int Peak(const StoredWave& w, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int peak = 0;
  for (std::size_t f = from; f < std::min(to, w.Frames()); ++f) {
    for (int c = 0; c < w.channels; ++c) peak = std::max(peak, std::abs(w.Sample(f, c)));
  }
  return peak;
}

// Unlike Peak, this does not clamp: the caller must keep from below to, and to within Frames(), or
// it divides by zero or reads past the samples.
double Rms(const StoredWave& w, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t f = from; f < to; ++f) {
    for (int c = 0; c < w.channels; ++c) sum += double(w.Sample(f, c)) * w.Sample(f, c);
  }
  return std::sqrt(sum / double((to - from) * w.channels));
}

TEST(SoundAssets, EachIsSixteenBitPcmInItsOwnFormatAndLength) {
  for (const ExpectedSound& expected : kSounds) {
    SCOPED_TRACE(expected.file);
    const StoredWave w = Load(expected.file);
    EXPECT_EQ(w.riff, "RIFF");
    EXPECT_EQ(w.wave, "WAVE");
    EXPECT_EQ(w.fmtId, "fmt ");
    EXPECT_EQ(w.fmtSize, 16u);
    EXPECT_EQ(w.formatTag, 1);
    EXPECT_EQ(w.channels, expected.channels);
    EXPECT_EQ(w.samplesPerSecond, static_cast<std::uint32_t>(expected.rate));
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.blockAlign, expected.channels * 2);
    EXPECT_EQ(w.bytesPerSecond, static_cast<std::uint32_t>(expected.rate * expected.channels * 2));
    EXPECT_EQ(w.dataId, "data");
    EXPECT_EQ(w.dataSize, expected.frames * expected.channels * 2);
    // The RIFF size leaves out its own eight bytes, the id and the size field.
    EXPECT_EQ(w.riffSize + 8, w.fileSize);
    // The header is 12 bytes of RIFF, 24 of "fmt " and 8 of "data", so equality also rules out a
    // further chunk after the samples.
    EXPECT_EQ(w.fileSize, 44 + w.dataSize);
    EXPECT_EQ(w.Frames(), expected.frames);
  }
}

TEST(SoundAssets, TheClickAndTheThumpAreClearButUnclippedAndEndInSilence) {
  for (const char* file : {"Click.wav", "ArmDown.wav"}) {
    SCOPED_TRACE(file);
    const StoredWave w = Load(file);
    EXPECT_GT(Peak(w), 8000);
    EXPECT_LT(Peak(w), 24000);
    EXPECT_LT(std::abs(w.Sample(w.Frames() - 1, 0)), 100);
  }
}

TEST(SoundAssets, TheStylusLandsAboutAQuarterSecondIn) {
  const StoredWave w = Load("ArmDown.wav");
  // At this rate 441 frames are 10 ms and 2205 are 50 ms. The 10 ms before the landing belong to
  // neither peak, so a slightly early onset does not count as scraping.
  const std::size_t landing = 10584;  // 0.24 s
  // Faint scraping before, the thump just after, then dying away.
  const int before = Peak(w, 0, landing - 441);
  const int thump = Peak(w, landing, landing + 2205);
  const double tail = Rms(w, w.Frames() - 441, w.Frames());
  EXPECT_GT(before, 100);
  EXPECT_LT(before, thump / 6);
  EXPECT_GT(thump, 8000);
  EXPECT_LT(tail, Rms(w, landing, landing + 441) / 8);
}

TEST(SoundAssets, TheGrooveNoiseIsAQuietHissWithAboutThirtyCrackles) {
  const StoredWave w = Load("Trace.wav");
  const double rms = Rms(w, 0, w.Frames());
  EXPECT_GT(rms, 100);
  EXPECT_LT(rms, 800);
  // A crackle: the signal leaps above five times the hiss; one crackle per 10 ms at most.
  int crackles = 0;
  std::size_t last = 0;
  bool any = false;
  for (std::size_t f = 0; f < w.Frames(); ++f) {
    const int v = std::max(std::abs(w.Sample(f, 0)), std::abs(w.Sample(f, 1)));
    if (v > 5 * rms) {
      // 220 frames are about 10 ms. Since last moves with every loud frame, loud frames at 1000,
      // 1200 and 1400 count as one crackle, and one at 1621 starts another. The flag lets the
      // first count even near frame 0.
      if (!any || f - last > 220) ++crackles;
      any = true;
      last = f;
    }
  }
  EXPECT_GE(crackles, 24);
  EXPECT_LE(crackles, 36);
}

TEST(SoundAssets, TheGrooveNoiseLoopsWithoutASeam) {
  const StoredWave w = Load("Trace.wav");
  const std::size_t n = w.Frames();
  for (int c = 0; c < 2; ++c) {
    std::vector<int> steps;
    for (std::size_t f = 1; f < n; ++f)
      steps.push_back(std::abs(w.Sample(f, c) - w.Sample(f - 1, c)));
    // This puts the median in the middle place without sorting the rest.
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const int typical = steps[steps.size() / 2];
    // This is the step a looping player makes, from the last frame back to the first.
    const int seam = std::abs(w.Sample(0, c) - w.Sample(n - 1, c));
    EXPECT_LE(seam, typical) << "channel " << c;
    // A silent channel would pass the seam check with 0 against 0, so the median step must be
    // above zero.
    EXPECT_GT(typical, 0) << "channel " << c;
  }
}

}  // namespace
}  // namespace tornello
