#include "platform/sound/audio_stream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tornello {

namespace {

// How often a lost output is looked for again: gently, a server takes a while to come back.
constexpr std::uint64_t kRetryIntervalMs = 1000;
// The frames each effects render is asked for at most: few, so that the effects' buffers stay
// in the cache from one piece to the next instead of being fetched again every period.
constexpr int kScratchFrames = 256;

}  // namespace

AudioStream::AudioStream(std::chrono::milliseconds quietAfter,
                         std::chrono::milliseconds quickQuietAfter)
    : quietAfter_(quietAfter), quickQuietAfter_(quickQuietAfter) {
  for (Stream& stream : streams_) {
    stream.scratch.resize(static_cast<std::size_t>(kScratchFrames) * kChannels);
  }
  SDL_AddHintCallback(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, &AudioStream::StreamNameChanged, this);
}

AudioStream::~AudioStream() {
  SDL_DelHintCallback(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, &AudioStream::StreamNameChanged, this);
  CloseAll();
  subsystem_.Reset();
}

int AudioStream::BufferFrames(Lane lane) const {
  if (shared_) return kSharedPeriodFrames;
  return lane == Lane::Steady ? kLongBufferFrames : kShortBufferFrames;
}

bool AudioStream::Available() {
  if (!available_) available_ = Open(Lane::Steady);
  return *available_;
}

namespace {

// A sound server is looked for unless SDL is told to use a driver that is none.
bool ServerWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
         std::strcmp(driver, "pipewire") == 0;
}

std::string HintOr(const char* hint, const std::string& otherwise) {
  const char* value = SDL_GetHint(hint);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

bool AudioStream::StartSdl() {
  if (subsystem_.Started()) return true;
  subsystem_ = SdlSubsystem(SDL_INIT_AUDIO);
  if (!subsystem_.Started()) return false;
  const char* driver = SDL_GetCurrentAudioDriver();
  // The dummy driver plays nothing and would only burn time.
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
    subsystem_.Reset();
    return false;
  }
  return true;
}

bool AudioStream::OpenSdl() {
  Stream& stream = streams_[0];
  if (!StartSdl()) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kSharedPeriodFrames;
  want.callback = &AudioStream::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts where the hardware differs, so the CD's samples arrive
  // exactly as the disc holds them.
  stream.device = SdlAudioDevice(SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0));
  if (!stream.device) return false;
  stream.heard.store(false);
  stream.lastHeardMs.store(SDL_GetTicks64());
  SDL_PauseAudioDevice(stream.device.Get(), 0);
  return true;
}

PulseConnection* AudioStream::Connection() {
  if (connection_ && connection_->Lost() && !OnServer()) connection_.reset();
  if (!connection_) {
    connection_ = PulseConnection::Open(HintOr(SDL_HINT_AUDIO_DEVICE_APP_NAME, "tornello"));
  }
  return connection_ && !connection_->Lost() ? connection_.get() : nullptr;
}

bool AudioStream::Open(Lane lane) {
  Stream& stream = StreamOf(lane);
  if (stream.IsOpen()) return true;
  if (retryAtMs_ != 0) return false;
  if (backend_ == Backend::Sdl) return OpenSdl();
  if (backend_ == Backend::Unknown && !ServerWanted()) {
    backend_ = Backend::Sdl;
    shared_ = true;
    return OpenSdl();
  }
  const bool steady = &stream == &streams_[0];
  const std::string app = HintOr(SDL_HINT_AUDIO_DEVICE_APP_NAME, "tornello");
  // The count of fills starts with the stream, as the server's count of its frames does.
  stream.fillsAt = 0;
  stream.filled = 0;
  stream.fills.fill({});
  stream.heard.store(false);
  if (PulseConnection* connection = Connection(); connection != nullptr) {
    stream.server = PulseOutput::Open(
        *connection, HintOr(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, app), BufferFrames(lane),
        steady ? &AudioStream::LongFill : &AudioStream::QuickFill, this);
  }
  if (stream.server != nullptr) {
    backend_ = Backend::Server;
    stream.lastHeardMs.store(SDL_GetTicks64());
    return true;
  }
  // A server that has gone is looked for again by Housekeep; none at the start means SDL's.
  if (backend_ == Backend::Server) return false;
  backend_ = Backend::Sdl;
  shared_ = true;
  return OpenSdl();
}

void AudioStream::StreamNameChanged(void* userdata, const char*, const char*, const char* newName) {
  Stream& stream = static_cast<AudioStream*>(userdata)->streams_[0];
  if (!stream.server) return;
  const std::string app = HintOr(SDL_HINT_AUDIO_DEVICE_APP_NAME, "tornello");
  stream.server->SetName(newName != nullptr && *newName != '\0' ? newName : app);
}

void AudioStream::CloseAll() {
  for (Stream& stream : streams_) {
    stream.server.reset();
    stream.device.Reset();
  }
  connection_.reset();
}

template <typename F>
void AudioStream::Locked(F&& f) {
  // One lock holds off both server streams: they share the connection's thread. With neither
  // open nothing is filled, and only this thread opens one, so the idle connection is left be.
  const bool filling = OnServer();
  if (filling) connection_->Lock();
  for (Stream& stream : streams_) {
    if (stream.device) SDL_LockAudioDevice(stream.device.Get());
  }
  f();
  for (Stream& stream : streams_) {
    if (stream.device) SDL_UnlockAudioDevice(stream.device.Get());
  }
  if (filling) connection_->Unlock();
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
  if (active && available_.value_or(false)) Open(Lane::Steady);
  Locked([&] { cdActive_ = active; });
}

std::int64_t AudioStream::FlushCd(const AudioSource& source) {
  // An SDL stream holds no more than a short period, which plays.
  Stream& stream = streams_[0];
  if (cd_ != &source || !stream.server) return 0;
  const std::optional<PulseOutput::Stretch> dropped = stream.server->Flush();
  if (!dropped) return 0;
  std::int64_t disc = 0;
  Locked([&] { disc = DiscFramesIn(stream, dropped->from, dropped->to); });
  return disc;
}

std::int64_t AudioStream::DiscFramesIn(const Stream& stream, std::int64_t from, std::int64_t to) {
  std::int64_t disc = 0;
  for (std::size_t back = 1; back <= kFillsKept; ++back) {
    const Fill& fill = stream.fills[(stream.fillsAt + kFillsKept - back) % kFillsKept];
    if (fill.end <= from || fill.frames == 0) break;
    const std::int64_t start = fill.end - fill.frames;
    disc += std::max<std::int64_t>(0, std::min(to, start + fill.disc) - std::max(from, start));
  }
  return disc;
}

void AudioStream::SetCdGain(float gain) { cdGain_.store(std::clamp(gain, 0.0f, 1.0f)); }

void AudioStream::SetEffects(Lane lane, EffectsRender render) {
  Locked([&] { effects_[lane == Lane::Steady ? 0 : 1] = std::move(render); });
}

void AudioStream::SetEffectsAudible(bool audible) {
  Locked([&] { effectsAudible_ = audible; });
  if (audible) Wake(Lane::Steady);
}

void AudioStream::Wake(Lane lane) {
  if (!available_.value_or(false)) return;
  if (Open(lane)) StreamOf(lane).lastHeardMs.store(SDL_GetTicks64());
}

bool AudioStream::Lost() const {
  // SDL reports a device that went away as stopped; a running one is never paused here.
  return (connection_ && connection_->Lost()) ||
         std::any_of(streams_.begin(), streams_.end(), [](const Stream& stream) {
           return (stream.server && stream.server->Lost()) ||
                  (stream.device &&
                   SDL_GetAudioDeviceStatus(stream.device.Get()) == SDL_AUDIO_STOPPED);
         });
}

void AudioStream::Housekeep() {
  const std::uint64_t now = SDL_GetTicks64();
  if (Lost()) {
    // SDL's driver starts again from scratch, as it may hold a connection that died.
    CloseAll();
    subsystem_.Reset();
    retryAtMs_ = now;
  }
  if (retryAtMs_ != 0) {
    if (now < retryAtMs_) return;
    retryAtMs_ = 0;
    bool cdActive = false;
    Locked([&] { cdActive = cdActive_; });
    if (cdActive && !Open(Lane::Steady)) retryAtMs_ = now + kRetryIntervalMs;
    return;
  }
  bool cdActive = false;
  Locked([&] { cdActive = cdActive_; });
  for (Stream& stream : streams_) {
    if (stream.heard.exchange(false, std::memory_order_relaxed)) stream.lastHeardMs.store(now);
  }
  const auto quiet = [now](const Stream& stream) { return now - stream.lastHeardMs.load(); };
  Stream& steady = streams_[0];
  if (steady.IsOpen() && !cdActive &&
      quiet(steady) >= static_cast<std::uint64_t>(quietAfter_.count())) {
    steady.server.reset();
    steady.device.Reset();
  }
  Stream& quick = streams_[1];
  if (quick.server && quiet(quick) >= static_cast<std::uint64_t>(quickQuietAfter_.count())) {
    quick.server.reset();
  }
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

void AudioStream::SdlCallback(void* userdata, Uint8* samples, int bytes) {
  auto* self = static_cast<AudioStream*>(userdata);
  self->Mix(self->streams_[0], reinterpret_cast<std::int16_t*>(samples), bytes / (kChannels * 2));
}

void AudioStream::LongFill(void* userdata, std::int16_t* samples, int sampleFrames) {
  auto* self = static_cast<AudioStream*>(userdata);
  self->Mix(self->streams_[0], samples, sampleFrames);
}

void AudioStream::QuickFill(void* userdata, std::int16_t* samples, int sampleFrames) {
  auto* self = static_cast<AudioStream*>(userdata);
  self->Mix(self->streams_[1], samples, sampleFrames);
}

void AudioStream::Mix(Stream& stream, std::int16_t* out, int sampleFrames) {
  const bool discStream = &stream == &streams_[0];
  bool heard = false;
  // The disc at its own level: the one place its samples enter the output.
  int disc = 0;
  if (discStream && cd_ != nullptr && cdActive_) {
    disc = cd_->Render(out, sampleFrames);
    // At 1.0 the disc's samples stay as they are, bit for bit.
    if (const float gain = cdGain_.load(std::memory_order_relaxed); gain < 1.0f)
      ApplyGain(out, sampleFrames * kChannels, gain);
    heard = true;
  } else {
    std::memset(out, 0, static_cast<std::size_t>(sampleFrames) * kChannels * 2);
  }
  // The disc's stream mixes the steady effects, and the quick ones too where it is the only one.
  for (std::size_t lane = 0; lane < effects_.size(); ++lane) {
    const EffectsRender& render = effects_[lane];
    const bool here = discStream ? lane == 0 || shared_ : lane == 1;
    if (!here || !render || !effectsAudible_) continue;
    const int chunk = static_cast<int>(stream.scratch.size()) / kChannels;
    for (int done = 0; done < sampleFrames; done += chunk) {
      const int frames = std::min(chunk, sampleFrames - done);
      render(stream.scratch.data(), frames);
      heard = AddEffects(out + static_cast<std::ptrdiff_t>(done) * kChannels, stream.scratch.data(),
                         frames * kChannels) ||
              heard;
    }
  }
  if (discStream && !shared_) {
    stream.filled += sampleFrames;
    stream.fills[stream.fillsAt] = Fill{stream.filled, sampleFrames, disc};
    stream.fillsAt = (stream.fillsAt + 1) % kFillsKept;
  }
  if (heard) stream.heard.store(true, std::memory_order_relaxed);
}

}  // namespace tornello
