// The effects' plain mixer: voices, each a play position over shared samples at its own gain,
// summed into interleaved floats at the mix's rate and channels. The voices are changed on the
// user-interface thread and rendered on the audio stream's, one lock a render.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sound/mix_samples.h"

namespace tornello {

class VoiceMixer {
 public:
  // One play position, known to the mixer from Add to Remove; its fields are the mixer's, read
  // and changed under its lock.
  struct Voice {
    // In the mixer's channels; owned by whoever adds the voice, for as long as it is added.
    const MixSamples* samples = nullptr;
    std::size_t frame = 0;
    // 0 (silent) to 1 (the samples as they are).
    float gain = 1.0f;
    bool looping = false;
    bool playing = false;
  };

  // rate: frames a second, 8,000 to 192,000; channels: 1 or 2.
  VoiceMixer(int rate, int channels);
  VoiceMixer(const VoiceMixer&) = delete;
  VoiceMixer& operator=(const VoiceMixer&) = delete;

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }

  void Add(Voice& voice);
  void Remove(Voice& voice);
  // Goes on from where the voice stands; one that played to its end starts again from its first
  // sample. A looping voice wraps round at its end, any other stops there.
  void Play(Voice& voice, bool looping);
  void Pause(Voice& voice);
  // Heard from the next render on.
  void SetGain(Voice& voice, float gain);
  bool IsPlaying(const Voice& voice) const;
  // Muted, the voices play on unheard.
  void SetMuted(bool muted);
  // Told on the caller's thread whenever a voice starts, so that whoever renders knows there is
  // something to mix.
  void SetOnPlay(std::function<void()> onPlay) { onPlay_ = std::move(onPlay); }

  // Mixes the next frames into frames * Channels() interleaved floats, full scale at 1.0, not
  // clamped; callable from another thread than the voices'.
  void Render(float* out, int frames);

 private:
  // Puts the voice's next frames, at gain, into out: added to the first `held` floats, which
  // hold earlier voices, written over the rest. Moves the voice on; returns the floats of out
  // that now hold a voice.
  std::size_t Advance(Voice& voice, float* out, std::size_t frames, float gain,
                      std::size_t held) const;

  int rate_;
  int channels_;
  mutable std::mutex lock_;
  std::vector<Voice*> voices_;
  bool muted_ = false;
  std::function<void()> onPlay_;
};

}  // namespace tornello
