#include "platform/sound/voice_mixer.h"

#include <algorithm>

namespace tornello {
namespace {

// The catalogue's copies and its own voices, with room to spare: no allocation while the
// audio thread waits on the lock.
constexpr std::size_t kVoicesReserved = 64;

}  // namespace

VoiceMixer::VoiceMixer(int rate, int channels) : rate_(rate), channels_(channels) {
  voices_.reserve(kVoicesReserved);
}

void VoiceMixer::Add(Voice& voice) {
  std::lock_guard lock(lock_);
  voices_.push_back(&voice);
}

void VoiceMixer::Remove(Voice& voice) {
  std::lock_guard lock(lock_);
  std::erase(voices_, &voice);
}

void VoiceMixer::Play(Voice& voice, bool looping) {
  {
    std::lock_guard lock(lock_);
    voice.looping = looping;
    voice.playing = voice.samples->Frames() > 0;
  }
  if (onPlay_) onPlay_();
}

void VoiceMixer::Pause(Voice& voice) {
  std::lock_guard lock(lock_);
  voice.playing = false;
}

void VoiceMixer::SetGain(Voice& voice, float gain) {
  std::lock_guard lock(lock_);
  voice.gain = gain;
}

bool VoiceMixer::IsPlaying(const Voice& voice) const {
  std::lock_guard lock(lock_);
  return voice.playing;
}

void VoiceMixer::SetMuted(bool muted) {
  std::lock_guard lock(lock_);
  muted_ = muted;
}

void VoiceMixer::Advance(Voice& voice, float* out, std::size_t frames, float gain) const {
  const auto channels = static_cast<std::size_t>(channels_);
  const std::size_t length = voice.samples->Frames();
  while (frames > 0) {
    const std::size_t n = std::min(frames, length - voice.frame);
    if (gain != 0.0f) {
      const float* from = voice.samples->samples.data() + voice.frame * channels;
      for (std::size_t i = 0; i < n * channels; ++i) out[i] += from[i] * gain;
    }
    out += n * channels;
    frames -= n;
    voice.frame += n;
    if (voice.frame == length) {
      voice.frame = 0;
      if (!voice.looping) {
        voice.playing = false;
        return;
      }
    }
  }
}

void VoiceMixer::Render(float* out, int frames) {
  std::fill_n(out, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_), 0.0f);
  std::lock_guard lock(lock_);
  for (Voice* voice : voices_) {
    if (voice->playing) {
      Advance(*voice, out, static_cast<std::size_t>(frames), muted_ ? 0.0f : voice->gain);
    }
  }
}

}  // namespace tornello
