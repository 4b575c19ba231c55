// Voices on the effects' plain mixer: a play position over samples that the voice's copies
// share; the copies may play on another mixer of the same format (the short effects' stream).
#pragma once

#include <memory>

#include "platform/sound/voice_mixer.h"
#include "platform/sound_device.h"

namespace tornello {

class MixerVoice final : public SoundVoice {
 public:
  // Brings the wave to the mixer's rate and channels, with a voice on it at full level. Copies
  // play on copiesOn, given one (of the mixer's format), else on the mixer. Throws
  // std::runtime_error for a wave that cannot be played.
  static std::unique_ptr<MixerVoice> Create(std::shared_ptr<VoiceMixer> mixer, const WaveData& wave,
                                            std::shared_ptr<VoiceMixer> copiesOn = nullptr);
  MixerVoice(std::shared_ptr<VoiceMixer> mixer, std::shared_ptr<VoiceMixer> copiesOn,
             std::shared_ptr<const MixSamples> samples, int volume);
  ~MixerVoice() override;
  MixerVoice(const MixerVoice&) = delete;
  MixerVoice& operator=(const MixerVoice&) = delete;

  VoiceResult Play(bool looping) override;
  VoiceResult Pause() override;
  VoiceResult SetVolume(int hundredthsOfDb) override;
  int Volume() const override { return volume_; }
  bool IsPlaying() const override;
  // The samples stay with the voice: nothing can take them away.
  bool IsLost() const override { return false; }
  std::unique_ptr<SoundVoice> Duplicate() const override;

 private:
  std::shared_ptr<VoiceMixer> mixer_;
  std::shared_ptr<VoiceMixer> copiesOn_;
  std::shared_ptr<const MixSamples> samples_;
  VoiceMixer::Voice voice_;
  int volume_ = 0;
};

}  // namespace tornello
