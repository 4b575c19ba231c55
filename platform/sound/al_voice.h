// Voices on OpenAL Soft: a source over a buffer of samples that the voice's copies share.
#pragma once

#include <memory>

#include "platform/handles/al_handles.h"
#include "platform/sound/al_output.h"
#include "platform/sound_device.h"

namespace tornello {

class AlVoice final : public SoundVoice {
 public:
  // Loads the wave into a new buffer, as 16-bit stereo at the wave's own rate, with a source on
  // it at full level. Throws std::runtime_error when OpenAL refuses.
  static std::unique_ptr<AlVoice> Create(std::shared_ptr<AlOutput> output, const WaveData& wave);
  ~AlVoice() override;

  VoiceResult Play(bool looping) override;
  VoiceResult Pause() override;
  VoiceResult SetVolume(int hundredthsOfDb) override;
  int Volume() const override { return volume_; }
  bool IsPlaying() const override;
  bool IsLost() const override;
  std::unique_ptr<SoundVoice> Duplicate() const override;

 private:
  AlVoice(std::shared_ptr<AlOutput> output, std::shared_ptr<AlBuffer> buffer, AlSource source,
          int volume);
  // Lost when the output has gone, Failed when OpenAL refused the call just made.
  VoiceResult Outcome() const;

  // Declared so that the source goes first, then the buffer it plays, then the output.
  std::shared_ptr<AlOutput> output_;
  std::shared_ptr<AlBuffer> buffer_;
  AlSource source_;
  int volume_ = 0;
};

}  // namespace tornello
