/*
 * Exercises the sound device from set-up to shutdown without listening to any output. Listeners
 * and the OnInitialize hook write into one event list, so their relative order can be compared,
 * while samples are pulled by calling Render directly. The cases cover the format handed over in
 * the hook, listeners that join late, voices held past the device's lifetime, and calls made
 * before Initialize.
 */
#include "platform/sound/dx_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tornello {
namespace {

class RecordingListener final : public SoundDeviceListener {
 public:
  std::vector<std::string> events;
  void SoundDeviceInitialize() override { events.push_back("initialize"); }
  void SoundDeviceRestore() override { events.push_back("restore"); }
  void SoundDeviceFinalize() override { events.push_back("finalize"); }
};

TEST(DXSound, ListenersPrepareThenTheHookSetsTheFormatThenTheSoundsLoad) {
  TDXSound sound;
  RecordingListener listener;
  sound.AddListener(listener);
  sound.OnInitialize = [&](TDXSound& sender) {
    listener.events.push_back("hook");
    // The output is made after the hook, in the format it sets.
    EXPECT_FALSE(sender.OutputFormat().has_value());
    sender.SetPrimaryFormat(Pcm(2, 22050, 16));
  };
  sound.Initialize();
  ASSERT_TRUE(sound.Initialized());
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialize", "hook", "restore"}));

  sound.Finalize();
  EXPECT_EQ(listener.events.back(), "finalize");
  EXPECT_FALSE(sound.Initialized());
  // Room for 64 stereo frames, so the refusal comes from the finalized device and not from an
  // empty buffer.
  std::vector<std::int16_t> frames(2 * 64);
  EXPECT_FALSE(sound.Render(frames));
}

// `asked` goes to SetPrimaryFormat in the hook; `mixed` is what OutputFormat must report
// afterwards.
struct FormatCase {
  const char* what;
  WaveFormat asked;
  WaveFormat mixed;
};

TEST(DXSound, OutputTakesTheFormatTheHookAsksForOrKeepsItsOwn) {
  WaveFormat wrongBlockAlign = Pcm(2, 22050, 16);
  // Two channels of 16 bits take 2 * 16 / 8 = 4 bytes a frame, so 2 contradicts the other fields.
  wrongBlockAlign.blockAlign = 2;
  WaveFormat notPcm = Pcm(2, 22050, 16);
  notPcm.formatTag = 3;
  const WaveFormat own = Pcm(2, 44100, 16);
  const std::vector<FormatCase> cases = {
      {"primary format", Pcm(2, 22050, 16), Pcm(2, 22050, 16)},
      {"one channel at 44.1 kHz", Pcm(1, 44100, 16), Pcm(1, 44100, 16)},
      {"8 bits", Pcm(2, 11025, 8), Pcm(2, 11025, 8)},
      {"sizes that disagree", wrongBlockAlign, own},
      {"not PCM", notPcm, own},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDXSound sound;
    sound.OnInitialize = [&](TDXSound& sender) { sender.SetPrimaryFormat(c.asked); };
    sound.Initialize();
    // A refused format must not fail the set-up: the device still initializes, in its own format.
    ASSERT_TRUE(sound.Initialized());
    EXPECT_EQ(sound.OutputFormat(), c.mixed);
  }
}

TEST(DXSound, ListenerAddedLaterLoadsAtOnceAndRestoreReloads) {
  TDXSound sound;
  sound.Initialize();
  RecordingListener listener;
  sound.AddListener(listener);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialize", "restore"}));
  // An output that is still there only has the sounds loaded again.
  sound.Restore();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"initialize", "restore", "restore"}));
  sound.RemoveListener(listener);
  sound.Finalize();
  // Still three: a listener that has been removed gets no "finalize".
  EXPECT_EQ(listener.events.size(), 3u);
}

TEST(DXSound, VoiceOutlivingTheDeviceIsStillSafeToUseAndRelease) {
  // Declared outside the block so that it is destroyed after the device that created it.
  std::unique_ptr<SoundVoice> voice;
  {
    TDXSound sound;
    sound.Initialize();
    WaveData wave;
    wave.samples.assign(100, 1000);
    voice = sound.CreateVoice(wave);
  }
  EXPECT_EQ(voice->Play(false), VoiceResult::Done);
  EXPECT_TRUE(voice->IsPlaying());
  voice.reset();
}

TEST(DXSound, ARenderByHandRoundsToTheNearestSampleAndClampsTheSum) {
  TDXSound sound;
  sound.OnInitialize = [](TDXSound& sender) { sender.SetPrimaryFormat(Pcm(2, 22050, 16)); };
  sound.Initialize();
  WaveData wave;
  wave.channels = 2;
  wave.samples = {30000, -30000, 20000, -20000};
  std::unique_ptr<SoundVoice> first = sound.CreateVoice(wave);
  // The duplicate plays the same samples, so the two voices add up: 30000 + 30000 = 60000 is
  // clamped to 32767, and -60000 to -32768.
  std::unique_ptr<SoundVoice> second = first->Duplicate();
  first->Play(false);
  second->Play(false);
  std::vector<std::int16_t> out(4);
  ASSERT_TRUE(sound.Render(out));
  EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768, 32767, -32768}));
  // At -6 dB: 30000 to 15035.6, 20000 to 10023.7.
  first->SetVolume(-600);
  // Only the first voice is started again; the second has played out its two frames and adds
  // nothing.
  first->Play(false);
  // Room for one stereo frame, so the second Render must go on from where the first stopped.
  std::vector<std::int16_t> half(2);
  ASSERT_TRUE(sound.Render(half));
  EXPECT_EQ(half, (std::vector<std::int16_t>{15036, -15036}));
  ASSERT_TRUE(sound.Render(half));
  EXPECT_EQ(half, (std::vector<std::int16_t>{10024, -10024}));
}

TEST(DXSound, NothingToLoadOntoBeforeSetUp) {
  TDXSound sound;
  EXPECT_FALSE(sound.Initialized());
  EXPECT_THROW(sound.CreateVoice(WaveData{}), std::runtime_error);
  // Neither call may throw or create an output while the device is not set up.
  sound.Restore();
  sound.SetFocused(false);
  EXPECT_FALSE(sound.OutputFormat().has_value());
}

}  // namespace
}  // namespace tornello
