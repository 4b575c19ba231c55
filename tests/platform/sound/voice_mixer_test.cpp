/*
 * Checks the mixer by rendering it by hand and comparing the floats with values worked out
 * beforehand. Voices are created on a shared VoiceMixer, changed through their own calls, and
 * heard only through the mixer's Render, which advances their positions. A table of scripted steps
 * covers playing, pausing, looping, copying and levels; further tests cover volume limits,
 * separate mixers for copies, channel layout and rate conversion. The last one changes voices
 * while a second thread renders.
 */
#include "platform/sound/voice_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/sound/mixer_voice.h"
#include "tests/platform/sound/sound_test_support.h"

namespace tornello {
namespace {

constexpr int kRate = 22050;
constexpr int kFrames = 10;
// A sample step: frame n of the fixture holds n + 1 steps on the left and as many negated on the
// right, so that a rendered frame tells which frames of which voices made it.
constexpr double kStep = 100.0 / 32768.0;

// With ten frames, a render of a dozen already crosses the end. The samples run from 100 to 1000,
// so frame 3 on the left is 300, which is 3 steps once divided by kStep.
WaveData Counting() {
  WaveData wave;
  wave.channels = 2;
  wave.samplesPerSecond = kRate;
  for (int n = 1; n <= kFrames; ++n) {
    wave.samples.push_back(static_cast<std::int16_t>(100 * n));
    wave.samples.push_back(static_cast<std::int16_t>(-100 * n));
  }
  return wave;
}

enum class Op { Play, Loop, Pause, Volume, PlayCopy, Mute, Unmute, Render };

// The volume is read for Op::Volume alone and heard for Op::Render alone. The length of heard also
// sets how many frames are rendered.
struct Step {
  Op op;
  int volume = 0;
  // For Render: the left sample of each frame, in steps; the right one must be its negation.
  std::vector<double> heard = {};
};

// One script, run on a fresh mixer and voice. playingAtEnd is the state of the original voice
// after the last step, whatever its copies do.
struct MixCase {
  const char* what;
  std::vector<Step> steps;
  bool playingAtEnd;
};

Step Render(std::vector<double> heard) { return {Op::Render, 0, std::move(heard)}; }

// Positions carry over from step to step, so expected values depend on all earlier renders in the
// case. A volume of -2000 scales by 0.1, so frames 3 and 4 are heard as 0.3 and 0.4. A copy adds
// its own frames to the sum: the voice at frame 5 and a new copy at frame 1 give 5 + 1. Muted
// frames still pass: after frame 1 and three silent ones, the next heard is 5.
TEST(VoiceMixer, PlaysPausesLoopsCopiesAndLevelsAsTheCatalogueAsks) {
  const std::vector<MixCase> cases = {
      {"one played once stops after its last sample",
       {{Op::Play}, Render({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0})},
       false},
      {"a looping one wraps round",
       {{Op::Loop}, Render({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2})},
       true},
      {"a pause holds the place and the next play goes on from it",
       {{Op::Play},
        Render({1, 2, 3, 4}),
        {Op::Pause},
        Render({0, 0, 0}),
        {Op::Play},
        Render({5, 6, 7})},
       true},
      {"a play while playing goes on",
       {{Op::Play}, Render({1, 2, 3}), {Op::Play}, Render({4, 5, 6})},
       true},
      {"one played to its end starts again from its first sample",
       {{Op::Play}, Render({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}), {Op::Play}, Render({1, 2, 3})},
       true},
      {"a looping one played once ends at its end",
       {{Op::Loop},
        Render({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}),
        {Op::Play},
        Render({3, 4, 5, 6, 7, 8, 9, 10, 0, 0})},
       false},
      {"a copy starts from the first sample, beside the voice",
       {{Op::Play}, Render({1, 2, 3, 4}), {Op::PlayCopy}, Render({5 + 1, 6 + 2, 7 + 3})},
       true},
      {"a volume is heard from the next render on, and a copy takes it",
       {{Op::Play},
        Render({1, 2}),
        {Op::Volume, -2000},
        Render({0.3, 0.4}),
        {Op::PlayCopy},
        Render({0.5 + 0.1, 0.6 + 0.2})},
       true},
      {"silent at -10000 and below, and full at 0 and above, playing on",
       {{Op::Play}, {Op::Volume, -12000}, Render({0, 0}), {Op::Volume, 300}, Render({3, 4})},
       true},
      {"muted the voices play on unheard",
       {{Op::Play}, Render({1}), {Op::Mute}, Render({0, 0, 0}), {Op::Unmute}, Render({5, 6})},
       true},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto mixer = std::make_shared<VoiceMixer>(kRate, 2);
    std::unique_ptr<MixerVoice> voice = MixerVoice::Create(mixer, Counting());
    // Keeps the copies alive until the case ends, since a released voice is no longer mixed and
    // would drop out of the expected sums.
    std::vector<std::unique_ptr<SoundVoice>> copies;
    for (const Step& step : c.steps) {
      switch (step.op) {
        case Op::Play:
        case Op::Loop:
          EXPECT_EQ(voice->Play(step.op == Op::Loop), VoiceResult::Done);
          break;
        case Op::Pause:
          EXPECT_EQ(voice->Pause(), VoiceResult::Done);
          break;
        case Op::Volume:
          EXPECT_EQ(voice->SetVolume(step.volume), VoiceResult::Done);
          break;
        case Op::PlayCopy:
          copies.push_back(voice->Duplicate());
          // Compared before the copy plays, so the volume must come with the duplication itself.
          EXPECT_EQ(copies.back()->Volume(), voice->Volume());
          copies.back()->Play(false);
          break;
        case Op::Mute:
        case Op::Unmute:
          mixer->SetMuted(step.op == Op::Mute);
          break;
        case Op::Render: {
          // Two floats a frame, left then right.
          std::vector<float> out(2 * step.heard.size());
          mixer->Render(out.data(), static_cast<int>(step.heard.size()));
          for (std::size_t f = 0; f < step.heard.size(); ++f) {
            // Dividing by kStep turns the float back into steps; the tolerance leaves room for
            // rounding in the gain and the sum.
            EXPECT_NEAR(out[2 * f] / kStep, step.heard[f], 1e-3) << "frame " << f;
            // Exact, because both sides go through the same arithmetic with opposite signs.
            // Silence passes too, as 0 equals -0.
            EXPECT_EQ(out[2 * f + 1], -out[2 * f]) << "frame " << f;
          }
          break;
        }
      }
    }
    EXPECT_EQ(voice->IsPlaying(), c.playingAtEnd);
    EXPECT_FALSE(voice->IsLost());
  }
}

TEST(VoiceMixer, VolumesAreClampedAndKept) {
  auto mixer = std::make_shared<VoiceMixer>(kRate, 2);
  std::unique_ptr<MixerVoice> voice = MixerVoice::Create(mixer, Counting());
  // Only the first element names its type; the list takes its element type from it, and the other
  // braces convert to that pair.
  for (const auto& [asked, kept] : {std::pair{-600, -600}, {-12000, -10000}, {300, 0}}) {
    voice->SetVolume(asked);
    EXPECT_EQ(voice->Volume(), kept) << asked;
  }
}

// The copy plays while the voice itself never does, so sound on either mixer can come from the
// copy alone.
TEST(VoiceMixer, CopiesPlayOnTheMixerTheyAreGivenAndAGoneVoiceIsNotMixed) {
  auto voices = std::make_shared<VoiceMixer>(kRate, 2);
  auto copies = std::make_shared<VoiceMixer>(kRate, 2);
  std::unique_ptr<MixerVoice> voice = MixerVoice::Create(voices, Counting(), copies);
  std::unique_ptr<SoundVoice> copy = voice->Duplicate();
  copy->Play(false);
  std::vector<float> out(4);
  voices->Render(out.data(), 2);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << "the copy played on the voices' mixer";
  copies->Render(out.data(), 2);
  // Index 2 is the left sample of the second frame, which holds 2 steps.
  EXPECT_NEAR(out[2] / kStep, 2.0, 1e-3);
  // The copy has played only 2 of its 10 frames, so the silence that follows comes from its
  // release and not from its end. The buffer still holds the last render, so the zeros must have
  // been written anew.
  copy.reset();
  copies->Render(out.data(), 2);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << "a released copy is still mixed";
}

struct LayoutCase {
  const char* what;
  int channels;
  std::vector<std::int16_t> samples;
  int mixChannels;
  std::vector<float> mixed;
};

// A 16-bit sample is divided by 32768, so -32768 becomes exactly -1. Two channels on one are
// averaged, not summed: 100 and -300 give -100, and two samples of 32767 stay at 32767 instead of
// exceeding full scale.
TEST(VoiceMixer, SamplesAreLaidOutInTheMixsChannelsAtTheirOwnLevel) {
  constexpr float kUnit = 1.0f / 32768.0f;
  const std::vector<LayoutCase> cases = {
      {"one channel on two",
       1,
       {100, -200},
       2,
       {100 * kUnit, 100 * kUnit, -200 * kUnit, -200 * kUnit}},
      {"two channels on two", 2, {100, -200}, 2, {100 * kUnit, -200 * kUnit}},
      {"two channels on one: their mean",
       2,
       {100, -300, 32767, 32767},
       1,
       {-100 * kUnit, 32767 * kUnit}},
      {"one channel on one", 1, {-32768, 7}, 1, {-1.0f, 7 * kUnit}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    WaveData wave;
    wave.channels = c.channels;
    wave.samplesPerSecond = kRate;
    wave.samples = c.samples;
    // Compared exactly: 16-bit values divided by a power of two have exact floats.
    EXPECT_EQ(PrepareSamples(wave, kRate, c.mixChannels)->samples, c.mixed);
  }
  WaveData surround;
  surround.channels = 6;
  // Two whole frames of six channels, so the length gives no cause for refusal.
  surround.samples.assign(12, 0);
  EXPECT_THROW(PrepareSamples(surround, kRate, 2), std::runtime_error);
}

TEST(VoiceMixer, ASoundAtTwiceTheMixsRateIsBroughtDownOnceAtItsOwnPitchAndLevel) {
  const WaveData tone = test::Tone(1, 2 * kRate, 1000, 8000, 13365);
  const std::shared_ptr<const MixSamples> prepared = PrepareSamples(tone, kRate, 2);
  // As long as the sound lasts, in whole frames.
  EXPECT_EQ(prepared->Frames(), 13365u / 2);
  std::vector<std::int16_t> left;
  // Leaves 500 frames out at each end, so that the steady middle is measured and not the edges of
  // the conversion. The subtraction is unsigned and needs at least 500 frames; here there are
  // 6682.
  for (std::size_t f = 500; f < prepared->Frames() - 500; ++f) {
    left.push_back(static_cast<std::int16_t>(std::lrint(prepared->samples[2 * f] * 32768.0f)));
  }
  // Over 5682 frames one crossing is worth about 3.9 Hz, so the tolerance allows for a single
  // miscount.
  EXPECT_NEAR(test::ToneHz(left, kRate), 1000.0, 5.0);
  // The RMS of a sine is its peak divided by the square root of 2, here about 5657. The 0.05 dB
  // allowed is roughly 0.6 percent.
  EXPECT_NEAR(test::Decibels(test::Rms(left) / (8000 / std::sqrt(2.0))), 0.0, 0.05);
}

// The voices change on this thread while another renders them, as the stream's does: every
// change is seen whole (the thread sanitizer watches), and once all are paused nothing is heard.
TEST(VoiceMixer, RendersOnTheStreamsThreadWhileTheVoicesChangeOnTheirOwn) {
  auto mixer = std::make_shared<VoiceMixer>(kRate, 2);
  std::unique_ptr<MixerVoice> trace = MixerVoice::Create(mixer, test::Ramp(4000));
  std::unique_ptr<MixerVoice> click = MixerVoice::Create(mixer, test::Burst(628));
  std::atomic<bool> stop{false};
  // Counts renders with at least one sample that is not zero, not the samples themselves.
  std::atomic<long> heard{0};
  std::thread renderer([&] {
    std::vector<float> out(2 * 512);
    while (!stop) {
      mixer->Render(out.data(), 512);
      for (float s : out) {
        if (s != 0.0f) {
          ++heard;
          break;
        }
      }
    }
  });
  // Looping, so that the trace cannot run out however many renders the other thread fits in.
  trace->Play(true);
  std::vector<std::unique_ptr<SoundVoice>> copies;
  for (int i = 0; i < 2000; ++i) {
    copies.push_back(click->Duplicate());
    copies.back()->Play(false);
    // Destroys the oldest copy while the renderer may be mixing it, which puts release under test
    // as well as creation. At most 32 copies remain.
    if (copies.size() > 32) copies.erase(copies.begin());
    trace->SetVolume(-(i % 10) * 100);
    // Paused at remainder 0 and resumed at 3. The last resume is at round 1998, so the trace is
    // playing when the loop ends.
    if (i % 7 == 0) trace->Pause();
    if (i % 7 == 3) trace->Play(true);
    mixer->SetMuted(i % 50 == 49);
  }
  // The last round, 1999, leaves the mixer muted. Without this the wait below could not hear
  // anything, and the final silence would prove nothing about the pauses.
  mixer->SetMuted(false);
  // The loop may finish before the renderer has heard a sound, so wait for one, but not forever.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (heard.load() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  trace->Pause();
  for (const auto& copy : copies) copy->Pause();
  stop = true;
  // Joined before the final render, so that this thread alone renders the mixer from here on.
  renderer.join();
  EXPECT_GT(heard.load(), 0);
  std::vector<float> out(2 * 64);
  mixer->Render(out.data(), 64);
  EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));
}

}  // namespace
}  // namespace tornello
