// How the catalogue meets a device that loses its voices or refuses calls. The voice mixer never
// loses anything, so a small in-memory device stands in for it here.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "media/sound_catalogue.h"

namespace tornello {
namespace {

// Declared ahead because each voice holds a reference to its device; the voice methods that use
// the device's members are defined after the device is complete.
class FakeDevice;

// Every call on a voice is written to the device's log as "<voice> <call>".
class FakeVoice final : public SoundVoice {
 public:
  FakeVoice(FakeDevice& device, int id, int volume) : device_(device), id_(id), volume_(volume) {}
  VoiceResult Play(bool looping) override;
  VoiceResult Pause() override;
  VoiceResult SetVolume(int hundredthsOfDb) override;
  int Volume() const override { return volume_; }
  bool IsPlaying() const override { return playing_; }
  bool IsLost() const override;
  std::unique_ptr<SoundVoice> Duplicate() const override;

 private:
  VoiceResult Call(const std::string& what);

  FakeDevice& device_;
  int id_;
  int volume_;
  // Changes only when Play or Pause succeeds. A fake voice does not reach an end by itself, so a
  // started copy counts as playing until it is paused or destroyed.
  bool playing_ = false;
};

class FakeDevice final : public SoundDevice {
 public:
  // Shared by all voices of the device: while it is set, each call on them returns Lost, and
  // Restore clears it.
  bool lost = false;
  // The answer to the next voice call alone; Call puts it back to Done, so a test sets it again
  // before each call that is to fail.
  VoiceResult nextResult = VoiceResult::Done;
  bool refuseCopies = false;
  int restores = 0;
  std::vector<std::string> log;
  // The last id given out. Loaded voices and copies draw from the same count, so the ids in the
  // log tell which load or copy a voice came from.
  int voices = 0;

  bool Initialized() const override { return true; }
  std::unique_ptr<SoundVoice> CreateVoice(const WaveData&) override {
    return std::make_unique<FakeVoice>(*this, ++voices, 0);
  }
  void Restore() override {
    ++restores;
    // Cleared before the listeners are told, because the volume calls they make on their new
    // voices would otherwise return Lost.
    lost = false;
    for (SoundDeviceListener* l : listeners) l->SoundDeviceRestore();
  }
  void SetFocused(bool) override {}
  // Acts like a device that is already running: the listener loads its voices while it is being
  // added. Restore is bypassed, so this load does not count in restores.
  void AddListener(SoundDeviceListener& listener) override {
    listeners.push_back(&listener);
    listener.SoundDeviceInitialize();
    listener.SoundDeviceRestore();
  }
  void RemoveListener(SoundDeviceListener& listener) override { std::erase(listeners, &listener); }

  std::vector<SoundDeviceListener*> listeners;
};

// Logs the call before deciding its result, so refused calls show up too. A lost device answers
// first and leaves nextResult unused for a later call.
VoiceResult FakeVoice::Call(const std::string& what) {
  device_.log.push_back(std::to_string(id_) + " " + what);
  if (device_.lost) return VoiceResult::Lost;
  return std::exchange(device_.nextResult, VoiceResult::Done);
}

VoiceResult FakeVoice::Play(bool looping) {
  const VoiceResult result = Call(looping ? "loop" : "play");
  if (result == VoiceResult::Done) playing_ = true;
  return result;
}

VoiceResult FakeVoice::Pause() {
  const VoiceResult result = Call("pause");
  if (result == VoiceResult::Done) playing_ = false;
  return result;
}

VoiceResult FakeVoice::SetVolume(int hundredthsOfDb) {
  const VoiceResult result = Call("volume " + std::to_string(hundredthsOfDb));
  if (result == VoiceResult::Done) volume_ = hundredthsOfDb;
  return result;
}

// Leaves no trace in the log, so a catalogue that only asks whether a voice is lost adds no entry.
bool FakeVoice::IsLost() const { return device_.lost; }

// A refused copy throws before it is logged or given an id. A successful one starts with this
// voice's volume and is not playing.
std::unique_ptr<SoundVoice> FakeVoice::Duplicate() const {
  if (device_.refuseCopies) throw std::runtime_error("no copy");
  device_.log.push_back(std::to_string(id_) + " copied");
  return std::make_unique<FakeVoice>(device_, ++device_.voices, volume_);
}

// The order fixes the ids: "Trace" is loaded as voice 1 and "Click" as voice 2. The wave data can
// stay empty because the fake device ignores it.
std::vector<TDXWaveList::Entry> TwoSounds() {
  std::vector<TDXWaveList::Entry> entries;
  entries.push_back({"Trace", true, WaveData{}});
  entries.push_back({"Click", false, WaveData{}});
  return entries;
}

struct LossCase {
  const char* what;
  std::function<void(TDXWaveList&)> call;
  // The calls the voices see from the moment the device is lost.
  std::vector<std::string> log;
};

TEST(SoundCatalogueLoss, LostDeviceReloadsEverySoundAndTheFailedCallIsNotRepeated) {
  // Voices 1 and 2 are loaded at the start; 3 and 4 after the device comes back.
  const std::vector<LossCase> cases = {
      {"volume of a looped sound",
       [](TDXWaveList& l) { l.FindSound("Trace").SetVolume(-600); },
       {"1 volume -600", "3 volume -600", "4 volume 0"}},
      {"play of a looped sound",
       [](TDXWaveList& l) { l.FindSound("Trace").Play(false); },
       {"1 loop", "3 volume 0", "4 volume 0"}},
      {"stop of a looped sound",
       [](TDXWaveList& l) { l.FindSound("Trace").Stop(); },
       {"1 pause", "3 volume 0", "4 volume 0"}},
      // Before a copy is made the lost voice is noticed and the sounds loaded again.
      {"play of a sound not looped",
       [](TDXWaveList& l) { l.FindSound("Click").Play(false); },
       {"3 volume 0", "4 volume 0", "4 copied", "5 play"}},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh device for each case starts the ids at 1 again, which the expected logs rely on.
    FakeDevice device;
    TDXWaveList list(device, TwoSounds());
    // Drops the calls made while loading, so the log begins with the call under test.
    device.log.clear();
    device.lost = true;
    c.call(list);
    EXPECT_EQ(device.restores, 1);
    EXPECT_EQ(device.log, c.log);
  }
}

TEST(SoundCatalogueLoss, RefusedCallChangesNothingAndReportsNothing) {
  FakeDevice device;
  TDXWaveList list(device, TwoSounds());
  TWaveCollectionItem& trace = list.FindSound("Trace");
  device.nextResult = VoiceResult::Failed;
  trace.Play(false);
  device.nextResult = VoiceResult::Failed;
  list.FindSound("Click").Play(false);
  EXPECT_EQ(device.restores, 0);
  // The refused copy of "Click" has been released, but it used up id 3; that is why the reload
  // below produces voices 4 and 5.
  EXPECT_EQ(list.CopyCount(), 0u);
  // The volume is the item's even when its voice refused it; a later load applies it.
  device.nextResult = VoiceResult::Failed;
  trace.SetVolume(-600);
  EXPECT_EQ(trace.Volume(), -600);
  device.log.clear();
  device.Restore();
  EXPECT_EQ(device.log, (std::vector<std::string>{"4 volume -600", "5 volume 0"}));
}

TEST(SoundCatalogueLoss, CopyTheDeviceCannotMakeTakesTheOldestsPlaceOrStaysSilent) {
  FakeDevice device;
  TDXWaveList list(device, TwoSounds());
  Sound& click = list.FindSound("Click");
  click.Play(false);
  click.Play(false);
  // Both earlier copies still count as playing, so the zero below comes from dropping them and not
  // from their having ended.
  device.refuseCopies = true;
  EXPECT_NO_THROW(click.Play(false));
  EXPECT_EQ(list.CopyCount(), 0u) << "a device that makes no copy has every copy dropped";
}

TEST(SoundCatalogueLoss, CopyThatFindsTheDeviceLostIsReleased) {
  FakeDevice device;
  TDXWaveList list(device, TwoSounds());
  // The device itself is not marked lost, so a check before copying finds nothing; the loss first
  // shows when the new copy is played.
  device.nextResult = VoiceResult::Lost;
  list.FindSound("Click").Play(false);
  EXPECT_EQ(list.CopyCount(), 0u);
  EXPECT_EQ(device.restores, 1);
}

}  // namespace
}  // namespace tornello
