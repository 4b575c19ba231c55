// The one audio stream on SDL's disk driver, which writes exactly what the callback mixes to a
// file: the CD's samples plus the effects, clamped; the effects left out without the focus; the
// output closed after a quiet spell and opened again when a sound starts.
#include "platform/sound/audio_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

using namespace std::chrono_literals;

// Interleaved sample k of the CD source: a saw over the whole 16-bit range.
std::int16_t CdSample(std::int64_t k) {
  return static_cast<std::int16_t>((k * 37) % 65536 - 32768);
}

class SawSource final : public AudioSource {
 public:
  int Render(std::int16_t* samples, int sampleFrames) override {
    for (int i = 0; i < 2 * sampleFrames; ++i) samples[i] = CdSample(next_++);
    rendered += sampleFrames;
    return sampleFrames;
  }
  bool WaitReady(int, std::chrono::milliseconds) override { return true; }
  std::atomic<std::int64_t> rendered{0};

 private:
  std::int64_t next_ = 0;
};

// Waits, within a limit, until `count` has reached two periods of the stream: the disk driver
// writes every period it had mixed once the stream closes, however busy the machine.
bool TwoPeriodsFrom(const std::atomic<std::int64_t>& count) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (count.load() < 2 * AudioStream::kSharedPeriodFrames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Half scale up on the left, down on the right.
void HalfScale(float* samples, int sampleFrames) {
  for (int i = 0; i < sampleFrames; ++i) {
    samples[2 * i] = 0.5f;
    samples[2 * i + 1] = -0.5f;
  }
}

class AudioStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.string().c_str(), 1);
  }
  void TearDown() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
  std::vector<std::int16_t> Written() const {
    std::ifstream in(output_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // SDL opens a device paused, and its thread may write a period of silence before the
    // stream starts it: whole periods of silence at the start are not the stream's.
    std::size_t start = 0;
    constexpr std::size_t kPeriod = 2 * AudioStream::kSharedPeriodFrames;
    while (start + kPeriod <= samples.size() &&
           std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(start),
                       samples.begin() + static_cast<std::ptrdiff_t>(start + kPeriod),
                       [](std::int16_t v) { return v == 0; })) {
      start += kPeriod;
    }
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(start));
    return samples;
  }

  test::ScratchFolder folder_{"audio-stream"};
  std::filesystem::path output_ = folder_ / "stream.raw";
};

TEST_F(AudioStreamTest, AddsTheEffectsToTheCdAndClampsOnlyWhereTheSumOverflows) {
  SawSource cd;
  {
    AudioStream stream;
    stream.SetCd(cd);
    stream.SetCdActive(cd, true);
    stream.SetEffects(AudioStream::Lane::Quick, &HalfScale);
    ASSERT_TRUE(stream.Available()) << SDL_GetError();
    ASSERT_TRUE(TwoPeriodsFrom(cd.rendered));
  }
  const std::vector<std::int16_t> written = Written();
  ASSERT_GE(written.size(), std::size_t{2 * AudioStream::kSharedPeriodFrames});
  int clamped = 0;
  for (std::size_t k = 0; k < written.size(); ++k) {
    const int sum = CdSample(static_cast<std::int64_t>(k)) + (k % 2 == 0 ? 16384 : -16384);
    const int expected = std::clamp(sum, -32768, 32767);
    clamped += expected != sum;
    ASSERT_EQ(written[k], expected) << "sample " << k;
  }
  EXPECT_GT(clamped, 0);
}

// The desktop's volume: the disc's samples scaled and rounded to the nearest (ties to even),
// untouched at 1.0, beyond 1.0 taken as 1.0; the effects keep their own level.
TEST_F(AudioStreamTest, TheCdGainScalesTheDiscAloneAndLeavesItWholeAtOne) {
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {0.3f, 0.3f}, {0.0f, 0.0f},
                                           {1.0f, 1.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
  for (const auto& [gain, heard] : cases) {
    SawSource cd;
    {
      AudioStream stream;
      stream.SetCd(cd);
      stream.SetCdGain(gain);
      stream.SetCdActive(cd, true);
      stream.SetEffects(AudioStream::Lane::Quick, &HalfScale);
      ASSERT_TRUE(stream.Available()) << SDL_GetError();
      ASSERT_TRUE(TwoPeriodsFrom(cd.rendered)) << gain;
    }
    const std::vector<std::int16_t> written = Written();
    ASSERT_GE(written.size(), std::size_t{2 * AudioStream::kSharedPeriodFrames}) << gain;
    for (std::size_t k = 0; k < written.size(); ++k) {
      const float disc = static_cast<float>(CdSample(static_cast<std::int64_t>(k)));
      const int sum =
          static_cast<int>(std::nearbyint(disc * heard)) + (k % 2 == 0 ? 16384 : -16384);
      ASSERT_EQ(written[k], std::clamp(sum, -32768, 32767)) << "gain " << gain << " sample " << k;
    }
  }
}

TEST_F(AudioStreamTest, WithoutTheFocusTheEffectsAreLeftOutAndTheCdPlaysOn) {
  SawSource cd;
  int effectCalls = 0;
  {
    AudioStream stream;
    stream.SetCd(cd);
    stream.SetCdActive(cd, true);
    stream.SetEffects(AudioStream::Lane::Steady, [&](float* samples, int frames) {
      ++effectCalls;
      HalfScale(samples, frames);
    });
    stream.SetEffectsAudible(false);
    ASSERT_TRUE(stream.Available());
    ASSERT_TRUE(TwoPeriodsFrom(cd.rendered));
  }
  const std::vector<std::int16_t> written = Written();
  ASSERT_FALSE(written.empty());
  for (std::size_t k = 0; k < written.size(); ++k) {
    ASSERT_EQ(written[k], CdSample(static_cast<std::int64_t>(k))) << "sample " << k;
  }
  EXPECT_EQ(effectCalls, 0);
}

TEST_F(AudioStreamTest, ClosesAfterAQuietSpellAndOpensAgainForASoundOrTheCd) {
  SawSource cd;
  AudioStream stream(0ms);
  stream.SetCd(cd);
  // Effects that have fallen silent.
  stream.SetEffects(AudioStream::Lane::Steady,
                    [](float* samples, int frames) { std::fill_n(samples, 2 * frames, 0.0f); });
  ASSERT_TRUE(stream.Available());
  std::this_thread::sleep_for(30ms);
  stream.Housekeep();
  EXPECT_FALSE(stream.IsOpen());
  stream.Wake(AudioStream::Lane::Quick);
  EXPECT_TRUE(stream.IsOpen());
  stream.Housekeep();
  stream.SetCdActive(cd, true);
  EXPECT_TRUE(stream.IsOpen());
  std::this_thread::sleep_for(30ms);
  stream.Housekeep();
  EXPECT_TRUE(stream.IsOpen()) << "the CD plays: the output stays open";
  stream.SetCdActive(cd, false);
  std::this_thread::sleep_for(30ms);
  stream.Housekeep();
  EXPECT_FALSE(stream.IsOpen());
}

// A new disc's source takes over before the old one lets go, as a dropped disc does.
TEST_F(AudioStreamTest, ASourceThatWasReplacedNeitherDetachesNorStopsItsSuccessor) {
  SawSource old;
  SawSource replacement;
  {
    AudioStream stream;
    ASSERT_TRUE(stream.Available());
    stream.SetCd(old);
    stream.SetCdActive(old, true);
    stream.SetCd(replacement);
    stream.SetCdActive(replacement, true);
    stream.SetCdActive(old, false);
    stream.DetachCd(old);
    ASSERT_TRUE(TwoPeriodsFrom(replacement.rendered));
  }
  const std::vector<std::int16_t> written = Written();
  ASSERT_GE(written.size(), std::size_t{2 * AudioStream::kSharedPeriodFrames});
  const std::int16_t last = written.back();
  EXPECT_NE(std::count(written.end() - 2 * AudioStream::kSharedPeriodFrames, written.end(), last),
            2 * AudioStream::kSharedPeriodFrames)
      << "the replacement's saw goes on to the end";
}

TEST(AudioStreamWithoutDevice, TheDummyDriverIsNoOutputAndNothingOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SawSource cd;
  AudioStream stream;
  EXPECT_FALSE(stream.Available());
  stream.Wake(AudioStream::Lane::Quick);
  stream.SetCd(cd);
  stream.SetCdActive(cd, true);
  EXPECT_FALSE(stream.IsOpen());
}

// The effects' floats become samples rounded to the nearest, ties to even, over silence; a NaN
// becomes the lowest sample.
TEST_F(AudioStreamTest, RoundsTheEffectsToTheNearestSampleAndClampsBeyondTheRange) {
  static constexpr std::array<float, 16> kEffects = {0.4f / 32768,
                                                     -0.4f / 32768,
                                                     0.5f / 32768,
                                                     1.5f / 32768,
                                                     -2.5f / 32768,
                                                     2.5f / 32768,
                                                     100.7f / 32768,
                                                     -0.25f,
                                                     1.0f,
                                                     -1.0f,
                                                     3.0f,
                                                     -1e9f,
                                                     32767.5f / 32768,
                                                     -32768.5f / 32768,
                                                     0.9999f,
                                                     std::numeric_limits<float>::quiet_NaN()};
  std::atomic<std::int64_t> filled{0};
  const auto fill = [&filled](float* samples, int frames) {
    for (int i = 0; i < 2 * frames; ++i)
      samples[i] = kEffects[static_cast<std::size_t>(i) % kEffects.size()];
    filled += frames;
  };
  {
    AudioStream stream;
    stream.SetEffects(AudioStream::Lane::Steady, fill);
    ASSERT_TRUE(stream.Available()) << SDL_GetError();
    ASSERT_TRUE(TwoPeriodsFrom(filled));
  }
  // Written() drops leading silent periods; the pattern has no silent period, and starts every
  // period afresh as a period holds a whole number of patterns.
  static_assert(2 * AudioStream::kSharedPeriodFrames % kEffects.size() == 0);
  const std::vector<std::int16_t> written = Written();
  ASSERT_GE(written.size(), kEffects.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    const double effect = kEffects[k % kEffects.size()];
    // Nothing is promised of a NaN but a sample in the range; it ends at the bottom.
    const double exact = std::isnan(effect) ? -32768.0 : std::nearbyint(effect * 32768.0);
    ASSERT_EQ(written[k], std::clamp(exact, -32768.0, 32767.0)) << "sample " << k;
  }
}

}  // namespace
}  // namespace tornello
