// Voices on OpenAL Soft: a source over a buffer of samples that the voice's copies share; the
// copies may play on another output (the short effects' stream), which holds its own buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handles/al_handles.h"
#include "platform/sound/al_output.h"
#include "platform/sound_device.h"

namespace tornello {

class AlVoice final : public SoundVoice {
 public:
  // Loads the wave into a new buffer, as 16-bit stereo at the wave's own rate, with a source on
  // it at full level. Copies play on copiesOn, given one, from a buffer of their own there.
  // Throws std::runtime_error when OpenAL refuses.
  static std::unique_ptr<AlVoice> Create(std::shared_ptr<AlOutput> output, const WaveData& wave,
                                         std::shared_ptr<AlOutput> copiesOn = nullptr);
  ~AlVoice() override;

  VoiceResult Play(bool looping) override;
  VoiceResult Pause() override;
  VoiceResult SetVolume(int hundredthsOfDb) override;
  int Volume() const override { return volume_; }
  bool IsPlaying() const override;
  bool IsLost() const override;
  std::unique_ptr<SoundVoice> Duplicate() const override;

 private:
  // A buffer on one output, released with that output's context current.
  struct Samples {
    Samples(std::shared_ptr<AlOutput> on, ALuint name) : output(std::move(on)), buffer(name) {}
    ~Samples() { output->MakeCurrent(); }
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    std::shared_ptr<AlOutput> output;
    AlBuffer buffer;
  };

  AlVoice(std::shared_ptr<Samples> samples, AlSource source, int volume,
          std::shared_ptr<Samples> copies);
  static std::shared_ptr<Samples> Load(std::shared_ptr<AlOutput> output,
                                       const std::vector<std::int16_t>& stereo, int rate);
  // Lost when the output has gone, Failed when OpenAL refused the call just made.
  VoiceResult Outcome() const;
  AlOutput& Output() const { return *samples_->output; }

  // Declared so that the source goes first, then the buffer it plays, then the output.
  std::shared_ptr<Samples> copies_;
  std::shared_ptr<Samples> samples_;
  AlSource source_;
  int volume_ = 0;
};

}  // namespace tornello
