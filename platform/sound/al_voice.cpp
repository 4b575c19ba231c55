#include "platform/sound/al_voice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tornello {
namespace {

[[noreturn]] void Refused(const std::string& what, ALenum error) {
  const char* reason = alGetString(error);
  throw std::runtime_error("sound device: cannot " + what + " (" +
                           (reason != nullptr ? reason : "unknown OpenAL error") + ")");
}

float GainOf(int hundredthsOfDb) {
  if (hundredthsOfDb <= -10000) return 0.0f;
  if (hundredthsOfDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

// OpenAL Soft pans a centred one-channel source about 4.5 dB down on each side; a sound at pan
// 0 is heard at its full level on both, so one channel is laid out as two equal ones.
std::vector<std::int16_t> StereoSamples(const WaveData& wave) {
  if (wave.channels == 2) return wave.samples;
  std::vector<std::int16_t> stereo;
  stereo.reserve(wave.samples.size() * 2);
  for (std::int16_t sample : wave.samples) stereo.insert(stereo.end(), {sample, sample});
  return stereo;
}

// The resamplers come in order of quality. Going down in rate the best one keeps what a sound
// holds above half the output's rate from folding back into the audible band; going up, the
// cubic one is as clean to the ear at a fraction of the cost, which the mixer pays for the
// whole time the needle noise runs.
ALint ResamplerFor(int soundRate, int outputRate) {
  if (alIsExtensionPresent("AL_SOFT_source_resampler") != AL_TRUE) return -1;
  const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
  if (soundRate < outputRate) {
    for (ALint i = 0; i < count; ++i) {
      const ALchar* name = alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i);
      if (name != nullptr && std::string_view(name).find("Cubic") != std::string_view::npos) {
        return i;
      }
    }
  }
  return count - 1;
}

AlSource NewSource(const AlBuffer& buffer, int volume, int outputRate) {
  alGetError();
  ALuint name = 0;
  alGenSources(1, &name);
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) Refused("make a voice", error);
  AlSource source(name);
  alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer.Get()));
  // Straight to the output channels at the listener: no panning, no distance.
  alSourcei(name, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(name, AL_ROLLOFF_FACTOR, 0.0f);
  // Frequency 0: the wave's own rate.
  alSourcef(name, AL_PITCH, 1.0f);
  alSourcef(name, AL_GAIN, GainOf(volume));
  ALint soundRate = outputRate;
  alGetBufferi(buffer.Get(), AL_FREQUENCY, &soundRate);
  if (const ALint resampler = ResamplerFor(soundRate, outputRate); resampler >= 0) {
    alSourcei(name, AL_SOURCE_RESAMPLER_SOFT, resampler);
  }
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) Refused("set up a voice", error);
  return source;
}

}  // namespace

AlVoice::AlVoice(std::shared_ptr<Samples> samples, AlSource source, int volume,
                 std::shared_ptr<Samples> copies)
    : copies_(std::move(copies)),
      samples_(std::move(samples)),
      source_(std::move(source)),
      volume_(volume) {}

AlVoice::~AlVoice() { Output().MakeCurrent(); }

std::shared_ptr<AlVoice::Samples> AlVoice::Load(std::shared_ptr<AlOutput> output,
                                                const std::vector<std::int16_t>& stereo, int rate) {
  output->MakeCurrent();
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) Refused("make a buffer", error);
  auto samples = std::make_shared<Samples>(std::move(output), name);
  alBufferData(name, AL_FORMAT_STEREO16, stereo.data(),
               static_cast<ALsizei>(stereo.size() * sizeof(std::int16_t)), rate);
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) Refused("load the samples", error);
  return samples;
}

std::unique_ptr<AlVoice> AlVoice::Create(std::shared_ptr<AlOutput> output, const WaveData& wave,
                                         std::shared_ptr<AlOutput> copiesOn) {
  if (wave.channels != 1 && wave.channels != 2) {
    throw std::runtime_error("sound device: " + std::to_string(wave.channels) +
                             " channels cannot be played");
  }
  const std::vector<std::int16_t> stereo = StereoSamples(wave);
  std::shared_ptr<Samples> copies;
  if (copiesOn != nullptr) copies = Load(std::move(copiesOn), stereo, wave.samplesPerSecond);
  std::shared_ptr<Samples> samples = Load(std::move(output), stereo, wave.samplesPerSecond);
  if (copies == nullptr) copies = samples;
  AlSource source = NewSource(samples->buffer, 0, samples->output->Format().samplesPerSecond);
  return std::unique_ptr<AlVoice>(
      new AlVoice(std::move(samples), std::move(source), 0, std::move(copies)));
}

VoiceResult AlVoice::Outcome() const {
  if (!Output().Connected()) return VoiceResult::Lost;
  return alGetError() == AL_NO_ERROR ? VoiceResult::Done : VoiceResult::Failed;
}

VoiceResult AlVoice::Play(bool looping) {
  if (!Output().Connected()) return VoiceResult::Lost;
  Output().MakeCurrent();
  alGetError();
  ALint state = AL_INITIAL;
  alGetSourcei(source_.Get(), AL_SOURCE_STATE, &state);
  alSourcei(source_.Get(), AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  // Playing a source that plays would start it again from its first sample.
  if (state != AL_PLAYING) alSourcePlay(source_.Get());
  Output().Played();
  return Outcome();
}

VoiceResult AlVoice::Pause() {
  if (!Output().Connected()) return VoiceResult::Lost;
  Output().MakeCurrent();
  alGetError();
  alSourcePause(source_.Get());
  return Outcome();
}

VoiceResult AlVoice::SetVolume(int hundredthsOfDb) {
  if (!Output().Connected()) return VoiceResult::Lost;
  const int volume = std::clamp(hundredthsOfDb, -10000, 0);
  Output().MakeCurrent();
  alGetError();
  alSourcef(source_.Get(), AL_GAIN, GainOf(volume));
  const VoiceResult result = Outcome();
  if (result == VoiceResult::Done) volume_ = volume;
  return result;
}

bool AlVoice::IsPlaying() const {
  Output().MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(source_.Get(), AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool AlVoice::IsLost() const { return !Output().Connected(); }

std::unique_ptr<SoundVoice> AlVoice::Duplicate() const {
  copies_->output->MakeCurrent();
  AlSource source = NewSource(copies_->buffer, volume_, copies_->output->Format().samplesPerSecond);
  return std::unique_ptr<AlVoice>(new AlVoice(copies_, std::move(source), volume_, copies_));
}

}  // namespace tornello
