#include "platform/sound/dx_sound.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sound/al_voice.h"
#include "platform/sound/mix_upsampler.h"

namespace tornello {

TDXSound::TDXSound(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {}

TDXSound::~TDXSound() { Finalize(); }

void TDXSound::SetPrimaryFormat(const WaveFormat& format) { primaryFormat_ = format; }

bool TDXSound::HasOutput() const { return output_ != nullptr && output_->HasContext(); }

void TDXSound::Tell(void (SoundDeviceListener::*event)()) {
  const std::vector<SoundDeviceListener*> listeners = listeners_;
  for (SoundDeviceListener* listener : listeners) (listener->*event)();
}

namespace {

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

bool TDXSound::HookIntoStream(const std::shared_ptr<AlOutput>& output, AudioStream::Lane lane) {
  // Always stereo floats, at the primary format's rate where the stream can take it.
  const int factor = UpsamplingFactor(primaryFormat_);
  if (!output->CreateContext(Pcm(AudioStream::kChannels, AudioStream::kSampleRate / factor, 16),
                             true)) {
    return false;
  }
  output->SetMasterGain(focused_ ? 1.0f : 0.0f);
  AudioStream* stream = stream_.get();
  output->SetOnPlay([stream, lane] { stream->Wake(lane); });
  AlOutput* mixed = output.get();
  auto upsampler = std::make_shared<MixUpsampler>(
      AudioStream::kSampleRate / mixed->Format().samplesPerSecond,
      [mixed](float* samples, int sampleFrames) {
        mixed->RenderFloat(
            {samples, static_cast<std::size_t>(sampleFrames) * AudioStream::kChannels});
      });
  stream_->SetEffects(lane, [upsampler](float* samples, int sampleFrames) {
    upsampler->Fill(samples, sampleFrames);
  });
  return true;
}

bool TDXSound::MakeOutputs() {
  if (!stream_) {
    if (!output_->CreateContext(primaryFormat_)) return false;
    output_->SetMasterGain(focused_ ? 1.0f : 0.0f);
    return true;
  }
  if (!HookIntoStream(output_, AudioStream::Lane::Steady)) return false;
  // One stream without a server: the copies share the voices' output.
  if (stream_->ThroughServer()) {
    copiesOutput_ = AlOutput::OpenDevice();
    if (copiesOutput_ == nullptr || !HookIntoStream(copiesOutput_, AudioStream::Lane::Quick)) {
      return false;
    }
  }
  stream_->SetEffectsAudible(focused_);
  return true;
}

void TDXSound::DropOutputs() {
  // The stream lets go of the mixes before the outputs go.
  if (stream_) {
    stream_->SetEffects(AudioStream::Lane::Steady, {});
    stream_->SetEffects(AudioStream::Lane::Quick, {});
  }
  copiesOutput_.reset();
  output_.reset();
}

void TDXSound::Initialize() {
  if (initialized_) return;
  try {
    if (stream_ && !stream_->Available()) return;
    output_ = AlOutput::OpenDevice();
    if (output_ == nullptr) return;
    initialized_ = true;
    Tell(&SoundDeviceListener::SoundDeviceInitialize);
    if (OnInitialize) OnInitialize(*this);
    if (!MakeOutputs()) throw std::runtime_error("no mixing context");
    Tell(&SoundDeviceListener::SoundDeviceRestore);
  } catch (...) {
    // Without a sound device the program runs silently and says nothing.
    try {
      Finalize();
    } catch (...) {
      initialized_ = false;
      DropOutputs();
    }
  }
}

void TDXSound::Finalize() {
  if (!initialized_) return;
  Tell(&SoundDeviceListener::SoundDeviceFinalize);
  DropOutputs();
  initialized_ = false;
}

std::optional<WaveFormat> TDXSound::OutputFormat() const {
  if (!HasOutput()) return std::nullopt;
  return output_->Format();
}

bool TDXSound::Render(std::span<std::int16_t> interleaved) {
  return !stream_ && HasOutput() && output_->Render(interleaved);
}

std::unique_ptr<SoundVoice> TDXSound::CreateVoice(const WaveData& wave) {
  if (!HasOutput()) throw std::runtime_error("sound device: no output to load sounds onto");
  return AlVoice::Create(output_, wave, copiesOutput_);
}

void TDXSound::Restore() {
  if (!initialized_) return;
  if (HasOutput() && output_->Connected()) {
    Tell(&SoundDeviceListener::SoundDeviceRestore);
    return;
  }
  // The output has gone: its voices go with it, and a new one takes its place if there is one.
  // Without one the device stays lost, and the next Restore tries again.
  Tell(&SoundDeviceListener::SoundDeviceFinalize);
  DropOutputs();
  output_ = AlOutput::OpenDevice();
  if (output_ == nullptr || !MakeOutputs()) {
    DropOutputs();
    return;
  }
  Tell(&SoundDeviceListener::SoundDeviceInitialize);
  Tell(&SoundDeviceListener::SoundDeviceRestore);
}

void TDXSound::SetFocused(bool focused) {
  focused_ = focused;
  if (HasOutput()) output_->SetMasterGain(focused ? 1.0f : 0.0f);
  if (copiesOutput_ != nullptr) copiesOutput_->SetMasterGain(focused ? 1.0f : 0.0f);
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
