#include "platform/sound/audio_stream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tornello {

AudioStream::AudioStream(std::chrono::milliseconds quietAfter)
    : quietAfter_(quietAfter), scratch_(static_cast<std::size_t>(kPeriodFrames) * kChannels) {}

AudioStream::~AudioStream() {
  device_.Reset();
  subsystem_.Reset();
}

bool AudioStream::Available() {
  if (!available_) available_ = Open();
  return *available_;
}

bool AudioStream::Open() {
  if (device_) return true;
  if (!subsystem_.Started()) {
    subsystem_ = SdlSubsystem(SDL_INIT_AUDIO);
    if (!subsystem_.Started()) return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  // The dummy driver plays nothing and would only burn time.
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kPeriodFrames;
  want.callback = &AudioStream::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts where the hardware differs, so the CD's samples arrive
  // exactly as the disc holds them.
  device_ = SdlAudioDevice(SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0));
  if (!device_) return false;
  lastHeardMs_.store(SDL_GetTicks64());
  SDL_PauseAudioDevice(device_.Get(), 0);
  return true;
}

template <typename F>
void AudioStream::Locked(F&& f) {
  if (device_) SDL_LockAudioDevice(device_.Get());
  f();
  if (device_) SDL_UnlockAudioDevice(device_.Get());
}

void AudioStream::SetCd(AudioSource& source) {
  Locked([&] {
    cd_ = &source;
    cdActive_ = false;
  });
}

void AudioStream::DetachCd(const AudioSource& source) {
  Locked([&] {
    if (cd_ != &source) return;
    cd_ = nullptr;
    cdActive_ = false;
  });
}

void AudioStream::SetCdActive(const AudioSource& source, bool active) {
  if (cd_ != &source) return;
  if (active && available_.value_or(false)) Open();
  Locked([&] { cdActive_ = active; });
}

void AudioStream::SetCdGain(float gain) { cdGain_.store(std::clamp(gain, 0.0f, 1.0f)); }

void AudioStream::SetEffects(EffectsRender render) {
  Locked([&] { effects_ = std::move(render); });
}

void AudioStream::SetEffectsAudible(bool audible) {
  Locked([&] { effectsAudible_ = audible; });
  if (audible) Wake();
}

void AudioStream::Wake() {
  if (!available_.value_or(false)) return;
  if (Open()) lastHeardMs_.store(SDL_GetTicks64());
}

void AudioStream::Housekeep() {
  if (!device_) return;
  bool cdActive = false;
  Locked([&] { cdActive = cdActive_; });
  const std::uint64_t quiet = SDL_GetTicks64() - lastHeardMs_.load();
  if (!cdActive && quiet >= static_cast<std::uint64_t>(quietAfter_.count())) device_.Reset();
}

namespace {

// A full-scale float as a sample, rounded to the nearest (ties to even, as lrint). Beyond twice
// the sample range the sum is clamped anyway, which keeps the rounding trick exact and the loop
// free of library calls. In this order of arguments a NaN ends at the bottom, not undefined.
int ToSample(float value) {
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23: adding it leaves no fraction bits
  const float scaled = std::min(65536.0f, std::max(-65536.0f, value * 32768.0f));
  return static_cast<int>((scaled + kRound) - kRound);
}

// The disc's samples at a gain below 1, rounded to the nearest.
void ApplyGain(std::int16_t* samples, int count, float gain) {
  for (int i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(std::lrint(static_cast<float>(samples[i]) * gain));
  }
}

// Adds count effect samples to the disc's: the disc at its own level, only a sum beyond the
// sample range clamped. Whether any effect sample was not silent.
bool AddEffects(std::int16_t* to, const float* effects, int count) {
  int i = 0;
  bool any = false;
#if defined(__SSE2__)
  // Eight at a time, exactly as below: the processor rounds to the nearest, ties to even; the
  // maximum takes its second operand for a NaN, which so ends at the bottom; the packing clamps.
  const __m128 scale = _mm_set1_ps(32768.0f);
  const __m128 low = _mm_set1_ps(-65536.0f);
  const __m128 high = _mm_set1_ps(65536.0f);
  __m128i seen = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const auto effect = [&](int at) {
      const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(effects + at), scale);
      return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(scaled, low), high));
    };
    const __m128i first = effect(i);
    const __m128i second = effect(i + 4);
    seen = _mm_or_si128(seen, _mm_or_si128(first, second));
    auto* at = reinterpret_cast<__m128i*>(to + i);
    const __m128i disc = _mm_loadu_si128(at);
    const __m128i discFirst = _mm_srai_epi32(_mm_unpacklo_epi16(disc, disc), 16);
    const __m128i discSecond = _mm_srai_epi32(_mm_unpackhi_epi16(disc, disc), 16);
    _mm_storeu_si128(
        at, _mm_packs_epi32(_mm_add_epi32(discFirst, first), _mm_add_epi32(discSecond, second)));
  }
  any = _mm_movemask_epi8(_mm_cmpeq_epi32(seen, _mm_setzero_si128())) != 0xFFFF;
#endif
  for (; i < count; ++i) {
    const int effect = ToSample(effects[i]);
    any = any || effect != 0;
    to[i] = static_cast<std::int16_t>(std::clamp(to[i] + effect, -32768, 32767));
  }
  return any;
}

}  // namespace

void AudioStream::Callback(void* userdata, Uint8* stream, int bytes) {
  static_cast<AudioStream*>(userdata)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                           bytes / (kChannels * 2));
}

void AudioStream::Mix(std::int16_t* out, int sampleFrames) {
  bool heard = false;
  if (cd_ != nullptr && cdActive_) {
    cd_->Render(out, sampleFrames);
    // At 1.0 the disc's samples stay as they are, bit for bit.
    if (const float gain = cdGain_.load(std::memory_order_relaxed); gain < 1.0f)
      ApplyGain(out, sampleFrames * kChannels, gain);
    heard = true;
  } else {
    std::memset(out, 0, static_cast<std::size_t>(sampleFrames) * kChannels * 2);
  }
  if (effects_ && effectsAudible_) {
    const int chunk = static_cast<int>(scratch_.size()) / kChannels;
    for (int done = 0; done < sampleFrames; done += chunk) {
      const int frames = std::min(chunk, sampleFrames - done);
      effects_(scratch_.data(), frames);
      heard = AddEffects(out + static_cast<std::ptrdiff_t>(done) * kChannels, scratch_.data(),
                         frames * kChannels) ||
              heard;
    }
  }
  if (heard) lastHeardMs_.store(SDL_GetTicks64());
}

}  // namespace tornello
