#include "platform/sound/voice_mixer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace tornello {
namespace {

// The catalogue's copies and its own voices, with room to spare: no allocation while the
// audio thread waits on the lock.
constexpr std::size_t kVoicesReserved = 64;

// count floats of a voice at gain into `to`: added to the first `held`, written over the rest.
// Written over is what adding to a zero fill gives (a zero's sign aside, which no sample keeps).
void Put(float* to, const float* from, std::size_t count, float gain, std::size_t held) {
  const std::size_t added = std::min(count, held);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four at a time, exactly as below.
  const __m128 level = _mm_set1_ps(gain);
  for (; i + 4 <= added; i += 4) {
    _mm_storeu_ps(to + i,
                  _mm_add_ps(_mm_loadu_ps(to + i), _mm_mul_ps(_mm_loadu_ps(from + i), level)));
  }
#endif
  for (; i < added; ++i) to[i] += from[i] * gain;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(to + i, _mm_mul_ps(_mm_loadu_ps(from + i), level));
#endif
  for (; i < count; ++i) to[i] = from[i] * gain;
}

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

std::size_t VoiceMixer::Advance(Voice& voice, float* out, std::size_t frames, float gain,
                                std::size_t held) const {
  const auto channels = static_cast<std::size_t>(channels_);
  const std::size_t length = voice.samples->Frames();
  std::size_t at = 0;
  while (frames > 0) {
    const std::size_t n = std::min(frames, length - voice.frame);
    if (gain != 0.0f) {
      Put(out + at, voice.samples->samples.data() + voice.frame * channels, n * channels, gain,
          held > at ? held - at : 0);
    }
    at += n * channels;
    frames -= n;
    voice.frame += n;
    if (voice.frame == length) {
      voice.frame = 0;
      if (!voice.looping) {
        voice.playing = false;
        break;
      }
    }
  }
  return gain != 0.0f ? std::max(held, at) : held;
}

void VoiceMixer::Render(float* out, int frames) {
  std::size_t held = 0;
  {
    std::lock_guard lock(lock_);
    for (Voice* voice : voices_) {
      if (voice->playing) {
        held = Advance(*voice, out, static_cast<std::size_t>(frames), muted_ ? 0.0f : voice->gain,
                       held);
      }
    }
  }
  // Where no voice was heard: silence.
  std::fill(out + held,
            out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_), 0.0f);
}

}  // namespace tornello
