#include "platform/sound/dx_sound.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/sound/mix_upsampler.h"
#include "platform/sound/mixer_voice.h"

namespace tornello {

TDXSound::TDXSound(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {}

TDXSound::~TDXSound() { Finalize(); }

void TDXSound::SetPrimaryFormat(const WaveFormat& format) { primaryFormat_ = format; }

void TDXSound::Tell(void (SoundDeviceListener::*event)()) {
  const std::vector<SoundDeviceListener*> listeners = listeners_;
  for (SoundDeviceListener* listener : listeners) (listener->*event)();
}

namespace {

// What the device mixes at when it is asked for nothing it can do.
const WaveFormat kOwnFormat = Pcm(2, 44100, 16);

// Stream frames for each frame of a mix at this rate: the mix is made at the primary format's
// rate where that divides the stream's rate, else at the stream's own.
int UpsamplingFactor(const std::optional<WaveFormat>& primary) {
  if (!primary || !IsPlayableOutputFormat(*primary)) return 1;
  const int rate = primary->samplesPerSecond;
  return rate <= AudioStream::kSampleRate && AudioStream::kSampleRate % rate == 0
             ? AudioStream::kSampleRate / rate
             : 1;
}

}  // namespace

std::shared_ptr<VoiceMixer> TDXSound::HookIntoStream(AudioStream::Lane lane) {
  auto mixer = std::make_shared<VoiceMixer>(format_.samplesPerSecond, AudioStream::kChannels);
  mixer->SetMuted(!focused_);
  AudioStream* stream = stream_.get();
  mixer->SetOnPlay([stream, lane] { stream->Wake(lane); });
  auto upsampler =
      std::make_shared<MixUpsampler>(AudioStream::kSampleRate / format_.samplesPerSecond,
                                     [mixed = mixer.get()](float* samples, int sampleFrames) {
                                       mixed->Render(samples, sampleFrames);
                                     });
  stream_->SetEffects(lane, [upsampler](float* samples, int sampleFrames) {
    upsampler->Fill(samples, sampleFrames);
  });
  return mixer;
}

void TDXSound::MakeMixers() {
  if (!stream_) {
    format_ =
        primaryFormat_ && IsPlayableOutputFormat(*primaryFormat_) ? *primaryFormat_ : kOwnFormat;
    mixer_ = std::make_shared<VoiceMixer>(format_.samplesPerSecond, format_.channels);
    mixer_->SetMuted(!focused_);
    return;
  }
  // Always stereo, at the primary format's rate where the stream can take it.
  format_ =
      Pcm(AudioStream::kChannels, AudioStream::kSampleRate / UpsamplingFactor(primaryFormat_), 16);
  mixer_ = HookIntoStream(AudioStream::Lane::Steady);
  // One stream without a server: the copies share the voices' mix.
  if (stream_->ThroughServer()) copiesMixer_ = HookIntoStream(AudioStream::Lane::Quick);
  stream_->SetEffectsAudible(focused_);
}

void TDXSound::DropMixers() {
  // The stream lets go of the mixes before they go.
  if (stream_) {
    stream_->SetEffects(AudioStream::Lane::Steady, {});
    stream_->SetEffects(AudioStream::Lane::Quick, {});
  }
  copiesMixer_.reset();
  mixer_.reset();
}

void TDXSound::Initialize() {
  if (initialized_) return;
  try {
    if (stream_ && !stream_->Available()) return;
    initialized_ = true;
    Tell(&SoundDeviceListener::SoundDeviceInitialize);
    if (OnInitialize) OnInitialize(*this);
    MakeMixers();
    Tell(&SoundDeviceListener::SoundDeviceRestore);
  } catch (...) {
    // Without a sound device the program runs silently and says nothing.
    try {
      Finalize();
    } catch (...) {
      initialized_ = false;
      DropMixers();
    }
  }
}

void TDXSound::Finalize() {
  if (!initialized_) return;
  Tell(&SoundDeviceListener::SoundDeviceFinalize);
  DropMixers();
  initialized_ = false;
}

std::optional<WaveFormat> TDXSound::OutputFormat() const {
  if (!HasOutput()) return std::nullopt;
  return format_;
}

bool TDXSound::Render(std::span<std::int16_t> interleaved) {
  if (stream_ || !HasOutput() || format_.bitsPerSample != 16 ||
      interleaved.size() % static_cast<std::size_t>(format_.channels) != 0) {
    return false;
  }
  scratch_.resize(interleaved.size());
  mixer_->Render(scratch_.data(), static_cast<int>(interleaved.size()) / format_.channels);
  std::transform(scratch_.begin(), scratch_.end(), interleaved.begin(), [](float value) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
  });
  return true;
}

std::unique_ptr<SoundVoice> TDXSound::CreateVoice(const WaveData& wave) {
  if (!HasOutput()) throw std::runtime_error("sound device: no output to load sounds onto");
  return MixerVoice::Create(mixer_, wave, copiesMixer_);
}

void TDXSound::Restore() {
  // The mix holds its samples for as long as it is there: they need only be loaded again.
  if (HasOutput()) Tell(&SoundDeviceListener::SoundDeviceRestore);
}

void TDXSound::SetFocused(bool focused) {
  focused_ = focused;
  if (mixer_ != nullptr) mixer_->SetMuted(!focused);
  if (copiesMixer_ != nullptr) copiesMixer_->SetMuted(!focused);
  if (stream_ && HasOutput()) stream_->SetEffectsAudible(focused);
}

void TDXSound::AddListener(SoundDeviceListener& listener) {
  listeners_.push_back(&listener);
  if (!initialized_) return;
  listener.SoundDeviceInitialize();
  if (HasOutput()) listener.SoundDeviceRestore();
}

void TDXSound::RemoveListener(SoundDeviceListener& listener) { std::erase(listeners_, &listener); }

}  // namespace tornello
