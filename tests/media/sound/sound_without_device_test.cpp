#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "media/sound_catalogue.h"
#include "platform/sound/audio_stream.h"
#include "platform/sound/dx_sound.h"
#include "tests/platform/sound/sound_test_support.h"

namespace tornello {
namespace {

using namespace test;

// Everything the program does with its sounds, mixed into the audio stream on the given SDL
// audio driver. Exits 0 when it ran through and the device was there or not as expected, 1
// otherwise; an exception fails the case.
[[noreturn]] void ExitAfterProgramSounds(const char* driver, bool deviceExpected) {
  setenv("SDL_AUDIODRIVER", driver, 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  auto stream = std::make_shared<AudioStream>();
  TDXSound sound(stream);
  std::vector<TDXWaveList::Entry> entries;
  entries.push_back({"ArmDown", false, Tone(1, 44100, 1000, 8000, 13365)});
  entries.push_back({"Trace", true, Ramp(4000)});
  entries.push_back({"Click", false, Burst(628)});
  TDXWaveList list(sound, std::move(entries));
  sound.OnInitialize = [](TDXSound& sender) { sender.SetPrimaryFormat(WaveFormat{}); };
  sound.Initialize();
  list.FindSound("Click").Play(false);
  list.FindSound("ArmDown").Play(false);
  list.FindSound("Trace").Play(false);
  list.FindSound("ArmDown").SetVolume(-600);
  list.FindSound("Trace").SetVolume(-600);
  sound.SetFocused(false);
  sound.SetFocused(true);
  list.FindSound("Trace").Stop();
  list.Housekeep();
  // The close box: played to its end.
  list.FindSound("Click").Play(true);
  list.FindSound("Trace").Stop();
  const bool asExpected =
      sound.Initialized() == deviceExpected &&
      (!deviceExpected || sound.OutputFormat()->samplesPerSecond == kOutputRate);
  sound.Finalize();
  std::exit(asExpected ? 0 : 1);
}

// SDL chooses its audio driver once per process: each case runs in a fresh one.
TEST(SoundWithoutDevice, ProgramRunsThroughEverySoundCallWithoutError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The disk driver is a device that plays into a file; the dummy one counts as none, and so
  // does an unknown one.
  EXPECT_EXIT(ExitAfterProgramSounds("disk", true), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ExitAfterProgramSounds("dummy", false), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ExitAfterProgramSounds("no-such-driver", false), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tornello
