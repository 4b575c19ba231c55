/*
 * Plays a catalogue of synthetic sounds and checks the samples that come out, frame by frame or by
 * level and pitch. The fixture ties the catalogue to a hand-driven device; a test then calls Play,
 * Stop or SetVolume and pulls frames with Render. Sound time moves only with Render, so positions
 * are sums of the frames rendered so far, and a forgotten or reordered Render shifts every later
 * expectation. After a volume or focus change one period is rendered unmeasured before the level
 * is checked. A looped sound keeps a single voice and its position, while each play of another
 * sound adds a copy, counted by CopyCount.
 */
#include "media/sound_catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "tests/platform/sound/sound_test_support.h"

namespace tornello {
namespace {

using namespace test;

// The length of one loop; expected ramp positions wrap at this number.
constexpr int kTraceFrames = 4000;
constexpr int kClickFrames = 628;
constexpr int kArmDownSamples = 13365;
// "ArmDown" is kept at 44.1 kHz: half as many frames in the output.
constexpr int kArmDownFrames = kArmDownSamples / 2;
constexpr int kArmDownPeak = 8000;

// The program's three sounds in their formats, with samples that make them measurable: "Trace"
// a ramp that tells its position, "Click" a sharp burst, "ArmDown" a steady 1 kHz tone.
std::vector<TDXWaveList::Entry> FixtureSounds() {
  std::vector<TDXWaveList::Entry> entries;
  entries.push_back({"ArmDown", false, Tone(1, 44100, 1000, kArmDownPeak, kArmDownSamples)});
  entries.push_back({"Trace", true, Ramp(kTraceFrames)});
  entries.push_back({"Click", false, Burst(kClickFrames)});
  return entries;
}

// Set up as the program does: the catalogue is bound to the device before the device starts.
class SoundCatalogue : public testing::Test {
 protected:
  // The default argument lets a derived fixture supply its own sounds and keep the same start
  // order.
  explicit SoundCatalogue(std::vector<TDXWaveList::Entry> entries = FixtureSounds())
      : list(output.Device(), std::move(entries)) {
    output.Initialize();
  }

  // Must stay above the list: members are built in this order and destroyed in reverse, and the
  // list uses this object's device.
  HandSound output;
  TDXWaveList list;
};

// Every frame carries the ramp at the expected position, once: a restarted voice would jump
// back, and a second voice would double the level.
void ExpectRampFrom(const Stereo& out, int firstFrame) {
  int wrong = 0;
  std::size_t firstWrong = 0;
  for (std::size_t f = 0; f < out.Frames(); ++f) {
    // Wraps at the loop's end: starting from 1500, output frame 2500 is ramp frame 0 again.
    const int expected = (firstFrame + static_cast<int>(f)) % kTraceFrames;
    // The ramp's right channel is the left one negated, so their sum must stay near zero; 2 allows
    // for rounding.
    if (RampFrame(out.Left(f)) != expected || std::abs(out.Left(f) + out.Right(f)) > 2) {
      if (wrong++ == 0) firstWrong = f;
    }
  }
  EXPECT_EQ(wrong, 0) << "first at frame " << firstWrong << ": left " << out.Left(firstWrong)
                      << ", expected ramp frame "
                      << (firstFrame + static_cast<int>(firstWrong)) % kTraceFrames;
}

// Puts renders made one after another back on a single timeline.
Stereo Join(std::initializer_list<Stereo> parts) {
  Stereo all;
  for (const Stereo& part : parts) {
    all.samples.insert(all.samples.end(), part.samples.begin(), part.samples.end());
  }
  return all;
}

TEST_F(SoundCatalogue, TracePlayedWhilePlayingGoesOnAndAfterStopResumesWhereItWas) {
  Sound& trace = list.FindSound("Trace");
  trace.Play(false);
  ExpectRampFrom(output.Render(1000), 0);
  trace.Play(false);
  ExpectRampFrom(output.Render(500), 1000);
  trace.Stop();
  // These 300 silent frames do not move the sound on: it stopped after 1500 frames and resumes at
  // 1500.
  EXPECT_LE(Peak(output.Render(300).samples), 1);
  trace.Play(false);
  // Past its end it starts over.
  ExpectRampFrom(output.Render(kTraceFrames), 1500);
}

TEST_F(SoundCatalogue, TwoClicksTenMillisecondsApartBothSoundOverlapping) {
  Sound& click = list.FindSound("Click");
  // 220 frames, shorter than the click's 628, so frames 220 to 627 hold both clicks.
  const std::size_t apart = kOutputRate / 100;
  click.Play(false);
  const Stereo first = output.Render(apart);
  click.Play(false);
  const Stereo out = Join({first, output.Render(1000)});

  const std::vector<std::int16_t> burst = Burst(kClickFrames).samples;
  int worst = 0;
  for (std::size_t f = 0; f < out.Frames(); ++f) {
    int expected = 0;
    if (f < burst.size()) expected += burst[f];
    // The first test guards the subtraction, which is unsigned and would wrap for frames before
    // the second click.
    if (f >= apart && f - apart < burst.size()) expected += burst[f - apart];
    worst = std::max({worst, std::abs(out.Left(f) - expected), std::abs(out.Right(f) - expected)});
  }
  EXPECT_LE(worst, 2) << "the output is not the sum of two clicks " << apart << " frames apart";
  // Both clicks ended at frame 848 at the latest, yet their copies still count, as no housekeeping
  // has run.
  EXPECT_EQ(list.CopyCount(), 2u);
}

// A burst of presses, far beyond the copies the catalogue keeps, with no housekeeping in
// between: no error, and the last click is heard at its own level.
TEST_F(SoundCatalogue, AThousandClicksAtOnceDropTheOldestAndTheLastIsHeard) {
  Sound& click = list.FindSound("Click");
  for (int i = 0; i < 1000; ++i) ASSERT_NO_THROW(click.Play(false)) << "click " << i;
  EXPECT_LE(list.CopyCount(), TDXWaveList::kMaxCopies);
  // Twice the click's length lets all copies of the burst run out, so the next click is measured
  // alone.
  output.Render(2 * kClickFrames);
  click.Play(false);
  const Stereo out = output.Render(kClickFrames);
  const std::vector<std::int16_t> burst = Burst(kClickFrames).samples;
  int worst = 0;
  for (std::size_t f = 0; f < out.Frames(); ++f) {
    worst = std::max({worst, std::abs(out.Left(f) - burst[f]), std::abs(out.Right(f) - burst[f])});
  }
  EXPECT_LE(worst, 2) << "the click after the burst is not the click alone";
}

TEST_F(SoundCatalogue, SilencedTraceRunsOnAndIsHeardAgainWhereItHasGot) {
  Sound& trace = list.FindSound("Trace");
  trace.Play(false);
  output.Render(500);
  trace.SetVolume(-10000);
  output.Render(kPeriod);
  EXPECT_LE(Peak(output.Render(1000).samples), 1);
  trace.SetVolume(0);
  output.Render(kPeriod);
  // The silenced frames count too: the voice ran on through both periods and the 1000 frames
  // between them.
  ExpectRampFrom(output.Render(300), 500 + kPeriod + 1000 + kPeriod);
}

TEST_F(SoundCatalogue, WindowWithoutFocusSilencesEveryVoiceWhichPlaysOn) {
  Sound& trace = list.FindSound("Trace");
  trace.Play(false);
  output.Render(400);
  output.Device().SetFocused(false);
  output.Render(kPeriod);
  EXPECT_LE(Peak(output.Render(200).samples), 1);
  list.FindSound("Click").Play(false);
  // 800 frames outlast the 628 of the click, so nothing of it is left to disturb the ramp check
  // once focus returns.
  EXPECT_LE(Peak(output.Render(800).samples), 1);
  output.Device().SetFocused(true);
  output.Render(kPeriod);
  ExpectRampFrom(output.Render(300), 400 + kPeriod + 200 + 800 + kPeriod);
}

TEST_F(SoundCatalogue, VolumeChangeLeavesPlayingCopyAloneAndReachesTheNextPlay) {
  Sound& armDown = list.FindSound("ArmDown");
  armDown.Play(false);
  output.Render(1000);
  // Measured from frame 1000 to 3000 of the copy, the same stretch as for the second copy below,
  // so the two levels compare directly.
  const double before = Rms(output.Render(2000).Channel(0, 0, 2000));
  armDown.SetVolume(-600);
  output.Render(kPeriod);
  const double kept = Rms(output.Render(2000).Channel(0, 0, 2000));
  EXPECT_NEAR(Decibels(kept / before), 0.0, 0.1);

  // A whole length more than has already been rendered, so the first copy is certainly over before
  // the second starts.
  output.Render(kArmDownFrames);
  ASSERT_LE(Peak(output.Render(200).samples), 1) << "the first copy has not ended";
  armDown.Play(false);
  output.Render(1000);
  const double next = Rms(output.Render(2000).Channel(0, 0, 2000));
  // Volumes are in hundredths of a decibel: -600 is -6 dB, about half the amplitude.
  EXPECT_NEAR(Decibels(next / before), -6.0, 0.5);
}

TEST_F(SoundCatalogue, StopLeavesCopiesOfSoundsNotLoopedPlayingToTheirEnd) {
  struct Case {
    const char* name;
    std::size_t frames;
  };
  for (const Case& c : {Case{"Click", kClickFrames}, Case{"ArmDown", kArmDownFrames}}) {
    SCOPED_TRACE(c.name);
    Sound& sound = list.FindSound(c.name);
    sound.Play(false);
    output.Render(100);
    sound.Stop();
    // 100 frames were already rendered, so the sound ends at c.frames - 100 here. For "Click" that
    // is frame 528: the checks cover 428 to 487 for sound and 568 onwards for silence.
    const Stereo out = output.Render(c.frames + 400);
    // Heard up to its last frames, silent after them.
    EXPECT_GT(Peak(out.Channel(0, c.frames - 200, c.frames - 140)), 50);
    EXPECT_LE(Peak(out.Channel(0, c.frames - 60, c.frames + 400)), 1);
  }
}

TEST_F(SoundCatalogue, LoopedSoundPlayedWaitingForItsEndReturnsAtOnce) {
  Sound& trace = list.FindSound("Trace");
  // Nothing renders meanwhile, so a wait for the end would never end.
  std::future<void> played = std::async(std::launch::async, [&] { trace.Play(true); });
  // On a timeout the process is aborted, because the destructor of a future from std::async waits
  // for its task and would hang the test.
  if (played.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "Play of \"Trace\" with WaitForEnd did not return\n");
    std::abort();
  }
  ExpectRampFrom(output.Render(500), 0);
  EXPECT_EQ(list.CopyCount(), 0u);
}

TEST_F(SoundCatalogue, PlayWaitingForEndReturnsWhenTheCopyHasEndedAndReleasesIt) {
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> mixed{0};
  std::mutex heardLock;
  Stereo heard;
  std::thread renderer([&] {
    while (!stop) {
      // Counted before rendering: Play may return as soon as the copy's last period is mixed, and
      // a count added afterwards could still miss that period.
      mixed += kPeriod;
      const Stereo period = output.Render(kPeriod);
      std::lock_guard lock(heardLock);
      heard.samples.insert(heard.samples.end(), period.samples.begin(), period.samples.end());
    }
  });
  list.FindSound("Click").Play(true);
  // Read before the renderer is told to stop, so later periods do not help the check pass.
  const std::size_t mixedOnReturn = mixed;
  stop = true;
  renderer.join();

  EXPECT_GE(mixedOnReturn, static_cast<std::size_t>(kClickFrames));
  // No Housekeep was called, so the waiting Play itself released its copy.
  EXPECT_EQ(list.CopyCount(), 0u);
  const std::vector<std::int16_t> burst = Burst(kClickFrames).samples;
  // The renderer may have run any number of periods before Play, so the click's start is searched
  // for as the first sample reaching half the burst's first value.
  std::size_t onset = 0;
  while (onset < heard.Frames() && heard.Left(onset) < burst[0] / 2) ++onset;
  ASSERT_LT(onset + burst.size(), heard.Frames());
  for (std::size_t f = 0; f < burst.size(); ++f) {
    ASSERT_NEAR(heard.Left(onset + f), burst[f], 2) << "frame " << f;
  }
}

TEST_F(SoundCatalogue, HousekeepingReleasesFinishedCopiesOnly) {
  Sound& click = list.FindSound("Click");
  // Five clicks starting 100 frames apart.
  for (int i = 0; i < 5; ++i) {
    click.Play(false);
    output.Render(100);
  }
  EXPECT_EQ(list.CopyCount(), 5u);
  // At frame 878 the clicks from frames 0, 100 and 200 have ended; 300 and 400 play on.
  output.Render(kClickFrames + 250 - 500);
  list.Housekeep();
  EXPECT_EQ(list.CopyCount(), 2u);
  // Reaches frame 1078, past the end of the last click, which started at 400 and ended at 1028.
  output.Render(200);
  list.Housekeep();
  EXPECT_EQ(list.CopyCount(), 0u);
}

TEST_F(SoundCatalogue, OneChannelSoundIsHeardAtItsOwnLevelOnBothChannels) {
  list.FindSound("Click").Play(false);
  const Stereo out = output.Render(kClickFrames);
  const std::vector<std::int16_t> burst = Burst(kClickFrames).samples;
  for (std::size_t f = 0; f < burst.size(); ++f) {
    ASSERT_NEAR(out.Left(f), burst[f], 2) << "frame " << f;
    ASSERT_NEAR(out.Right(f), burst[f], 2) << "frame " << f;
  }
}

TEST_F(SoundCatalogue, SoundAt44kHzIsHeardAtItsOwnPitchAndLevel) {
  list.FindSound("ArmDown").Play(false);
  const Stereo out = output.Render(kArmDownFrames);
  // Leaves out 500 frames at each end, so the start and end of the converted tone do not affect
  // the measurement.
  const std::vector<std::int16_t> left = out.Channel(0, 500, kArmDownFrames - 500);
  EXPECT_NEAR(ToneHz(left, kOutputRate), 1000.0, 10.0);
  // A sine's RMS is its peak divided by the square root of two, here about 5657.
  EXPECT_NEAR(Decibels(Rms(left) / (kArmDownPeak / std::sqrt(2.0))), 0.0, 0.2);
  EXPECT_EQ(out.Channel(0, 0, kArmDownFrames).size(), out.Channel(1, 0, kArmDownFrames).size());
  EXPECT_NEAR(Rms(out.Channel(1, 500, kArmDownFrames - 500)), Rms(left), 1.0);
}

class SoundLevels : public SoundCatalogue {
 protected:
  static constexpr int kFrames = 4500;
  static constexpr int kPeak = 10000;
  // Static because it is called to build the base class's argument, before this object's own part
  // exists.
  static std::vector<TDXWaveList::Entry> Entries() {
    std::vector<TDXWaveList::Entry> entries;
    entries.push_back({"Tone", false, Tone(2, kOutputRate, 1000, kPeak, kFrames)});
    // Above half the output's rate: nothing of it belongs in the output.
    entries.push_back({"High", false, Tone(1, 44100, 15000, kPeak, 2 * kFrames)});
    return entries;
  }
  SoundLevels() : SoundCatalogue(Entries()) {}
};

TEST_F(SoundLevels, VolumeScalesTheSamplesByTenToTheVolumeOver2000) {
  const double full = kPeak / std::sqrt(2.0);
  Sound& tone = list.FindSound("Tone");
  // By the formula, -300 leaves about 0.71 of the amplitude, -2000 a tenth and -4000 a hundredth,
  // a peak of 100.
  for (int volume : {0, -300, -600, -2000, -4000}) {
    SCOPED_TRACE(volume);
    tone.SetVolume(volume);
    tone.Play(false);
    // The extra 100 frames let each tone end before the next volume is tried.
    const Stereo out = output.Render(kFrames + 100);
    for (int channel : {0, 1}) {
      const double level = Decibels(Rms(out.Channel(channel, 0, kFrames)) / full);
      EXPECT_NEAR(level, volume / 100.0, 0.5) << "channel " << channel;
    }
  }
  tone.SetVolume(-10000);
  tone.Play(false);
  EXPECT_LE(Peak(output.Render(kFrames).samples), 1);
}

TEST_F(SoundLevels, ContentAboveHalfTheOutputRateDoesNotFoldBackIntoIt) {
  list.FindSound("High").Play(false);
  const Stereo out = output.Render(kFrames);
  // A 15,000 Hz tone sampled at 22,050 without filtering would fold back to 7050 Hz at full level;
  // less than a hundredth of that level may remain.
  const double level = Decibels(Rms(out.Channel(0, 200, kFrames - 200)) / (kPeak / std::sqrt(2.0)));
  EXPECT_LT(level, -40.0);
}

TEST_F(SoundCatalogue, FindsSoundsWithoutRegardToCaseAndNamesAMissingOne) {
  EXPECT_EQ(list.Count(), 3u);
  const std::vector<std::pair<const char*, std::size_t>> found = {
      {"ArmDown", 0}, {"armdown", 0}, {"ARMDOWN", 0}, {"Trace", 1}, {"tRACE", 1}, {"click", 2}};
  for (const auto& [name, index] : found) {
    // Compares addresses: the lookup must return the catalogue's own item, not an equal one.
    EXPECT_EQ(&list.FindSound(name), &list.Items(index)) << name;
  }
  // Apart from case the match is exact: a trailing space or a missing last letter is not forgiven.
  for (const char* missing : {"Clack", "", "Click ", "ArmDow"}) {
    try {
      list.FindSound(missing);
      ADD_FAILURE() << "found \"" << missing << "\"";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find('"' + std::string(missing) + '"'), std::string::npos)
          << e.what();
    }
  }
}

TEST_F(SoundCatalogue, ItemsKeepTheirFixedSettings) {
  const std::vector<std::pair<const char*, bool>> expected = {
      {"ArmDown", false}, {"Trace", true}, {"Click", false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TWaveCollectionItem& item = list.Items(i);
    EXPECT_EQ(item.Name(), expected[i].first);
    EXPECT_EQ(item.Looped(), expected[i].second);
    EXPECT_EQ(item.Volume(), 0);
  }
  // Volumes are clamped to the range -10000 to 0, and the item reports the clamped value.
  list.Items(1).SetVolume(-12000);
  EXPECT_EQ(list.Items(1).Volume(), -10000);
  list.Items(1).SetVolume(300);
  EXPECT_EQ(list.Items(1).Volume(), 0);
}

// Names differing only in case count as the same, since lookup could not tell them apart. The
// constructor itself throws; the device is not started.
TEST(SoundCatalogueNames, TwoSoundsOfOneNameAreRefused) {
  HandSound output;
  std::vector<TDXWaveList::Entry> entries;
  entries.push_back({"Click", false, Burst(10)});
  entries.push_back({"CLICK", false, Burst(10)});
  EXPECT_THROW(TDXWaveList(output.Device(), std::move(entries)), std::runtime_error);
}

}  // namespace
}  // namespace tornello
