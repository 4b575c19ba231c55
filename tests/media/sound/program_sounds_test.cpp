// The program's own catalogue, loaded from the embedded WAVE files, on the device rendered by
// hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "media/sound_catalogue.h"
#include "tests/platform/sound/sound_test_support.h"

namespace tornello {
namespace {

using namespace test;

// Nothing is rendered and the device is not initialized: names, formats and frame counts are read
// straight from the catalogue's items.
TEST(ProgramSounds, CatalogueHoldsTheThreeSoundsInOrderInTheirFormats) {
  struct Expected {
    const char* name;
    bool looped;
    int channels;
    int rate;
    std::size_t frames;
  };
  const Expected expected[] = {{"ArmDown", false, 1, 44100, 13365},
                               {"Trace", true, 2, 22050, 90737},
                               {"Click", false, 1, 22050, 628}};
  HandSound output;
  TDXWaveList list(output.Device());
  // Asserted, not just expected, because the loop below indexes the expected table by the
  // catalogue's count.
  ASSERT_EQ(list.Count(), std::size(expected));
  for (std::size_t i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TWaveCollectionItem& item = list.Items(i);
    EXPECT_EQ(item.Name(), expected[i].name);
    EXPECT_EQ(item.Looped(), expected[i].looped);
    EXPECT_EQ(item.Wave().channels, expected[i].channels);
    EXPECT_EQ(item.Wave().samplesPerSecond, expected[i].rate);
    EXPECT_EQ(item.Wave().bitsPerSample, 16);
    EXPECT_EQ(item.Wave().FrameCount(), expected[i].frames);
  }
}

class ProgramSoundsPlaying : public testing::Test {
 protected:
  // Both members exist before this body runs, so the catalogue is bound to the device when the
  // device starts.
  ProgramSoundsPlaying() { output.Initialize(); }
  // Must stay above the list, whose initializer uses this object's device.
  HandSound output;
  TDXWaveList list{output.Device()};
};

// 628 frames at 22,050 a second last 28.5 ms. Frames 628 to 639 are left unchecked, which leaves
// room for a short tail.
TEST_F(ProgramSoundsPlaying, ClickIsHeardForItsTwentyEightMillisecondsThenSilence) {
  list.FindSound("Click").Play(false);
  const Stereo out = output.Render(628 + 300);
  EXPECT_GT(Peak(out.Channel(0, 0, 628)), 8000);
  EXPECT_EQ(Peak(out.Channel(0, 0, 628)), Peak(out.Channel(1, 0, 628)));
  EXPECT_LE(Peak(out.Channel(0, 640, out.Frames())), 1);
}

TEST_F(ProgramSoundsPlaying, ArmDownLandsAQuarterSecondInAtTheOutputRate) {
  list.FindSound("ArmDown").Play(false);
  // 13,365 samples at 44,100 a second become 6682 output frames. Played one for one, the peak
  // would come at twice its frame number, past the 6882 rendered here.
  const Stereo out = output.Render(13365 / 2 + 200);
  const std::vector<std::int16_t> left = out.Channel(0, 0, out.Frames());
  // Compares magnitudes, so a negative peak counts like a positive one.
  const auto loudest = std::max_element(left.begin(), left.end(),
                                        [](int a, int b) { return std::abs(a) < std::abs(b); });
  // 0.24 s to 0.34 s at 22,050 frames a second: at the sound's own pitch, not twice as slow.
  const auto at = static_cast<std::size_t>(loudest - left.begin());
  EXPECT_GE(at, 5292u - 50);
  EXPECT_LE(at, 6394u + 50);
  EXPECT_GT(std::abs(*loudest), 6000);
  EXPECT_LT(Peak(out.Channel(0, 0, 5000)), std::abs(*loudest) / 6);
}

TEST_F(ProgramSoundsPlaying, TraceHissesOnPastItsEndUntilStopped) {
  Sound& trace = list.FindSound("Trace");
  trace.Play(false);
  // Uses up exactly one pass of the sound, so what is rendered next can only come from the loop.
  output.Render(90737);
  const Stereo again = output.Render(kOutputRate);
  const double hiss = Rms(again.samples);
  EXPECT_GT(hiss, 100);
  EXPECT_LT(hiss, 800);
  trace.Stop();
  EXPECT_LE(Peak(output.Render(1000).samples), 1);
}

}  // namespace
}  // namespace tornello
