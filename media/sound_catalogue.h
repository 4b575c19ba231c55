// The sound catalogue: the program's named sounds, each with its own voice on the sound device,
// the copies that sounds which are not looped play on, and the housekeeping that releases them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/sounds.h"
#include "platform/sound_device.h"
#include "platform/wave_file.h"

namespace tornello {

class TDXWaveList;

// One named sound. A looped sound plays on its own voice, which Stop pauses and Play resumes;
// any other plays each time on a fresh copy of its voice, which shares the voice's samples and
// starts at the voice's volume.
class TWaveCollectionItem final : public Sound {
 public:
  TWaveCollectionItem(TDXWaveList& list, std::string name, bool looped, WaveData wave);
  TWaveCollectionItem(const TWaveCollectionItem&) = delete;
  TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

  const std::string& Name() const { return name_; }
  bool Looped() const { return looped_; }
  const WaveData& Wave() const { return wave_; }
  // Hundredths of a decibel, -10000 (silent) to 0 (full level); 0 at start.
  int Volume() const { return volume_; }

  // Without a sound device every one of these does nothing. A copy the device cannot make
  // throws std::runtime_error; any other failure of the device simply has no effect.
  void Play(bool waitForEnd) override;
  void Stop() override;
  // Values outside -10000..0 are taken as the nearer end.
  void SetVolume(int hundredthsOfDb) override;

 private:
  friend class TDXWaveList;
  // Makes the item's voice on the device anew, with the item's volume; without one on failure.
  void Load(SoundDevice& device);
  void Release() { voice_.reset(); }
  // A voice call that found the device lost has every sound loaded again; it is not repeated.
  void Check(VoiceResult result);

  TDXWaveList& list_;
  std::string name_;
  bool looped_;
  WaveData wave_;
  int volume_ = 0;
  std::unique_ptr<SoundVoice> voice_;
};

class TDXWaveList final : public SoundList, private SoundDeviceListener {
 public:
  struct Entry {
    std::string name;
    bool looped = false;
    WaveData wave;
  };

  // The program's sounds, "ArmDown", "Trace" (looped) and "Click", from the embedded WAVE files.
  // Throws std::runtime_error naming the sound whose file is missing or unreadable.
  explicit TDXWaveList(SoundDevice& device);
  TDXWaveList(SoundDevice& device, std::vector<Entry> entries);
  ~TDXWaveList() override;
  TDXWaveList(const TDXWaveList&) = delete;
  TDXWaveList& operator=(const TDXWaveList&) = delete;

  // Compares names without regard to letter case; throws std::runtime_error naming the sound
  // when there is none of that name.
  TWaveCollectionItem& FindSound(std::string_view name) override;
  std::size_t Count() const { return items_.size(); }
  TWaveCollectionItem& Items(std::size_t index) { return *items_.at(index); }

  // Releases every copy that has finished, from the last to the first. The application calls
  // it every 500 ms on the user-interface thread.
  void Housekeep();
  // The copies started without waiting and not yet released.
  std::size_t CopyCount() const { return copies_.size(); }

 private:
  friend class TWaveCollectionItem;

  void SoundDeviceInitialize() override;
  void SoundDeviceRestore() override;
  void SoundDeviceFinalize() override;

  SoundDevice& device_;
  std::vector<std::unique_ptr<TWaveCollectionItem>> items_;
  std::vector<std::unique_ptr<SoundVoice>> copies_;
};

}  // namespace tornello
