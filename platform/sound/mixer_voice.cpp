/*
 * A voice keeps one record, voice_, registered with its mixer from construction to destruction,
 * and passes playing, pausing and gain on to that mixer. The samples are prepared once, in Create,
 * and shared by the duplicates.
 */
#include "platform/sound/mixer_voice.h"

#include <algorithm>
#include <cmath>

namespace tornello {
namespace {

float GainOf(int hundredthsOfDb) {
  // The lowest level is true silence, not the 0.00001 the formula would give; -600 gives about
  // 0.5.
  if (hundredthsOfDb <= -10000) return 0.0f;
  if (hundredthsOfDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

}  // namespace

std::unique_ptr<MixerVoice> MixerVoice::Create(std::shared_ptr<VoiceMixer> mixer,
                                               const WaveData& wave,
                                               std::shared_ptr<VoiceMixer> copiesOn) {
  std::shared_ptr<const MixSamples> samples =
      PrepareSamples(wave, mixer->Rate(), mixer->Channels());
  // Must come before mixer is moved from below.
  if (copiesOn == nullptr) copiesOn = mixer;
  return std::make_unique<MixerVoice>(std::move(mixer), std::move(copiesOn), std::move(samples), 0);
}

MixerVoice::MixerVoice(std::shared_ptr<VoiceMixer> mixer, std::shared_ptr<VoiceMixer> copiesOn,
                       std::shared_ptr<const MixSamples> samples, int volume)
    : mixer_(std::move(mixer)),
      copiesOn_(std::move(copiesOn)),
      samples_(std::move(samples)),
      volume_(std::clamp(volume, -10000, 0)) {
  // voice_ holds a bare pointer; samples_ keeps what it points to alive.
  voice_.samples = samples_.get();
  voice_.gain = GainOf(volume_);
  mixer_->Add(voice_);
}

// Removed here, while voice_ and its samples still exist.
MixerVoice::~MixerVoice() { mixer_->Remove(voice_); }

VoiceResult MixerVoice::Play(bool looping) {
  mixer_->Play(voice_, looping);
  return VoiceResult::Done;
}

VoiceResult MixerVoice::Pause() {
  mixer_->Pause(voice_);
  return VoiceResult::Done;
}

VoiceResult MixerVoice::SetVolume(int hundredthsOfDb) {
  volume_ = std::clamp(hundredthsOfDb, -10000, 0);
  mixer_->SetGain(voice_, GainOf(volume_));
  return VoiceResult::Done;
}

bool MixerVoice::IsPlaying() const { return mixer_->IsPlaying(voice_); }

std::unique_ptr<SoundVoice> MixerVoice::Duplicate() const {
  // The copy takes the present volume but not the playing state, and its own copies stay on
  // copiesOn_ too.
  return std::make_unique<MixerVoice>(copiesOn_, copiesOn_, samples_, volume_);
}

}  // namespace tornello
