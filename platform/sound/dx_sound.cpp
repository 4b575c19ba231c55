#include "platform/sound/dx_sound.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sound/al_voice.h"
#include "platform/sound/low_latency_mixing.h"

namespace tornello {

TDXSound::TDXSound(SoundOutput output) : kind_(output) {}

TDXSound::~TDXSound() { Finalize(); }

void TDXSound::SetPrimaryFormat(const WaveFormat& format) { primaryFormat_ = format; }

bool TDXSound::HasOutput() const { return output_ != nullptr && output_->HasContext(); }

void TDXSound::Tell(void (SoundDeviceListener::*event)()) {
  const std::vector<SoundDeviceListener*> listeners = listeners_;
  for (SoundDeviceListener* listener : listeners) (listener->*event)();
}

void TDXSound::Initialize() {
  if (initialized_) return;
  try {
    {
      std::optional<LowLatencyMixing> shortPeriods;
      if (kind_ == SoundOutput::DefaultDevice) shortPeriods.emplace();
      output_ = AlOutput::OpenDevice(kind_);
    }
    if (output_ == nullptr) return;
    initialized_ = true;
    Tell(&SoundDeviceListener::SoundDeviceInitialize);
    if (OnInitialize) OnInitialize(*this);
    if (!output_->CreateContext(primaryFormat_)) throw std::runtime_error("no mixing context");
    output_->SetMasterGain(focused_ ? 1.0f : 0.0f);
    Tell(&SoundDeviceListener::SoundDeviceRestore);
  } catch (...) {
    // Without a sound device the program runs silently and says nothing.
    try {
      Finalize();
    } catch (...) {
      initialized_ = false;
      output_.reset();
    }
  }
}

void TDXSound::Finalize() {
  if (!initialized_) return;
  Tell(&SoundDeviceListener::SoundDeviceFinalize);
  output_.reset();
  initialized_ = false;
}

std::optional<WaveFormat> TDXSound::OutputFormat() const {
  if (!HasOutput()) return std::nullopt;
  return output_->Format();
}

bool TDXSound::Render(std::span<std::int16_t> interleaved) {
  return HasOutput() && output_->Render(interleaved);
}

std::unique_ptr<SoundVoice> TDXSound::CreateVoice(const WaveData& wave) {
  if (!HasOutput()) throw std::runtime_error("sound device: no output to load sounds onto");
  return AlVoice::Create(output_, wave);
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
  output_.reset();
  std::shared_ptr<AlOutput> reopened = AlOutput::OpenDevice(kind_);
  if (reopened == nullptr || !reopened->CreateContext(primaryFormat_)) return;
  output_ = std::move(reopened);
  output_->SetMasterGain(focused_ ? 1.0f : 0.0f);
  Tell(&SoundDeviceListener::SoundDeviceInitialize);
  Tell(&SoundDeviceListener::SoundDeviceRestore);
}

void TDXSound::SetFocused(bool focused) {
  focused_ = focused;
  if (HasOutput()) output_->SetMasterGain(focused ? 1.0f : 0.0f);
}

void TDXSound::AddListener(SoundDeviceListener& listener) {
  listeners_.push_back(&listener);
  if (!initialized_) return;
  listener.SoundDeviceInitialize();
  if (HasOutput()) listener.SoundDeviceRestore();
}

void TDXSound::RemoveListener(SoundDeviceListener& listener) { std::erase(listeners_, &listener); }

}  // namespace tornello
