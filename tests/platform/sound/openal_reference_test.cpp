// The voice mixer against OpenAL Soft's loopback, the mixer the effects were heard through
// before: the program's three sounds rendered through both, set up as the program set OpenAL
// up (straight to the output channels, one channel laid out as two, the best resampler going
// down in rate), must come out at the same levels.
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "platform/handles/al_handles.h"
#include "platform/sound/mixer_voice.h"

namespace tornello {
namespace {

constexpr int kRate = 22050;

// One loopback output mixing floats at kRate in stereo, with one voice on it.
class AlReference {
 public:
  AlReference() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
      device_.reset(alcLoopbackOpenDeviceSOFT(nullptr));
    }
    if (device_ == nullptr) return;
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_FREQUENCY,
                                 kRate,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 0};
    context_.reset(alcCreateContext(device_.get(), attributes));
    if (context_ != nullptr) alcMakeContextCurrent(context_.get());
  }
  bool Open() const { return context_ != nullptr; }

  void Load(const WaveData& wave, float gain) {
    std::vector<std::int16_t> stereo;
    for (std::size_t i = 0; i < wave.samples.size(); i += static_cast<std::size_t>(wave.channels)) {
      stereo.push_back(wave.samples[i]);
      stereo.push_back(wave.samples[i + static_cast<std::size_t>(wave.channels) - 1]);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    buffer_ = AlBuffer(buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(),
                 static_cast<ALsizei>(stereo.size() * sizeof(std::int16_t)), wave.samplesPerSecond);
    ALuint source = 0;
    alGenSources(1, &source);
    source_ = AlSource(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, alGetInteger(AL_NUM_RESAMPLERS_SOFT) - 1);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    alSourcePlay(source);
  }

  std::vector<float> Render(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    alcRenderSamplesSOFT(device_.get(), out.data(), frames);
    return out;
  }

 private:
  // Released in reverse, the source and buffer while their context is current.
  AlcDevice device_;
  AlcContext context_;
  AlBuffer buffer_;
  AlSource source_;
};

std::vector<float> MixerRender(const WaveData& wave, int volume, int frames) {
  auto mixer = std::make_shared<VoiceMixer>(kRate, 2);
  std::unique_ptr<MixerVoice> voice = MixerVoice::Create(mixer, wave);
  voice->SetVolume(volume);
  voice->Play(false);
  std::vector<float> out(2 * static_cast<std::size_t>(frames));
  mixer->Render(out.data(), frames);
  return out;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

struct ReferenceCase {
  const char* sound;
  int volume;
  // At the mix's own rate every sample is OpenAL's exactly; resampled, the levels agree.
  bool exact;
};

TEST(MixerAgainstOpenAl, TheProgramsSoundsComeOutAsOpenAlSoftMixedThem) {
  const std::vector<ReferenceCase> cases = {
      {"Trace.wav", 0, true},     {"Trace.wav", -1500, true}, {"Click.wav", 0, true},
      {"Click.wav", -1500, true}, {"ArmDown.wav", 0, false},  {"ArmDown.wav", -1500, false},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + " at " + std::to_string(c.volume));
    const WaveData wave = DecodeWave(EmbeddedFile(c.sound));
    // The whole sound and a little silence after it, at the mix's rate.
    const int frames = static_cast<int>(wave.FrameCount() * kRate / wave.samplesPerSecond) + 100;
    AlReference reference;
    ASSERT_TRUE(reference.Open()) << "no OpenAL Soft loopback";
    reference.Load(wave, static_cast<float>(std::pow(10.0, c.volume / 2000.0)));
    const std::vector<float> heard = reference.Render(frames);
    const std::vector<float> mixed = MixerRender(wave, c.volume, frames);
    ASSERT_GT(Rms(heard), 1e-3) << "OpenAL rendered nothing";
    if (c.exact) {
      std::size_t differing = 0;
      std::size_t first = 0;
      for (std::size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != mixed[i] && differing++ == 0) first = i;
      }
      EXPECT_EQ(differing, 0u) << "first at sample " << first << ": " << mixed[first] << " against "
                               << heard[first];
    } else {
      EXPECT_NEAR(20 * std::log10(Rms(mixed) / Rms(heard)), 0.0, 0.1);
      EXPECT_GT(Correlation(heard, mixed), 0.999);
    }
  }
}

}  // namespace
}  // namespace tornello
