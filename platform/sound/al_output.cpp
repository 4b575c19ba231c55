/*
 * Mixes sound in software and hands it out as sample frames when a render call pulls them. The
 * device is opened first, then CreateContext settles format_ and floatMix_, which later decide
 * which of the two render calls is accepted. While there is no context, setting the gain does
 * nothing and rendering returns false. Listener calls act on whichever context is current, so this
 * output makes its own current first.
 */
#include "platform/sound/al_output.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

namespace tornello {
namespace {

// What a loopback device mixes at when it is asked for nothing it can do.
const WaveFormat kLoopbackFallback = Pcm(2, 44100, 16);

ALCenum LoopbackChannels(const WaveFormat& format) {
  return format.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
}

// A float mix overrides the format's sample size: 16-bit with floatMix set still yields
// ALC_FLOAT_SOFT.
ALCenum LoopbackSampleType(const WaveFormat& format, bool floatMix) {
  if (floatMix) return ALC_FLOAT_SOFT;
  return format.bitsPerSample == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT;
}

// The sum is clamped to the sample range rather than passed through OpenAL Soft's limiter, which
// lowers even peaks well below full scale; no HRTF, so each channel carries the samples as they
// are.
AlcContext MakeContext(ALCdevice* device, const WaveFormat& format, bool floatMix) {
  // Pairs of key and value, ended by the single 0.
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_FREQUENCY,
                               format.samplesPerSecond,
                               ALC_FORMAT_CHANNELS_SOFT,
                               LoopbackChannels(format),
                               ALC_FORMAT_TYPE_SOFT,
                               LoopbackSampleType(format, floatMix),
                               0};
  return AlcContext(alcCreateContext(device, attributes));
}

}  // namespace

AlOutput::AlOutput(AlcDevice device) : device_(std::move(device)) {}

std::shared_ptr<AlOutput> AlOutput::OpenDevice() {
  AlcDevice device;
  // Asked of no device, since none is open yet; without the extension the handle stays empty and
  // the null check below covers both failures.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
    device.reset(alcLoopbackOpenDeviceSOFT(nullptr));
  }
  if (device == nullptr) return nullptr;
  return std::make_shared<AlOutput>(std::move(device));
}

bool AlOutput::CreateContext(const std::optional<WaveFormat>& format, bool floatMix) {
  floatMix_ = floatMix;
  std::optional<WaveFormat> asked;
  if (format && IsPlayableOutputFormat(*format)) asked = format;
  // Uses the same helpers as MakeContext, so what is tested here is what the context will then
  // request.
  if (asked && alcIsRenderFormatSupportedSOFT(device_.get(), asked->samplesPerSecond,
                                              LoopbackChannels(*asked),
                                              LoopbackSampleType(*asked, floatMix)) != ALC_TRUE) {
    asked.reset();
  }
  format_ = asked.value_or(kLoopbackFallback);
  context_ = MakeContext(device_.get(), format_, floatMix);
  if (context_ == nullptr) return false;
  MakeCurrent();
  // Preset to the requested rate, so a query that fails leaves format_ unchanged.
  ALCint frequency = format_.samplesPerSecond;
  alcGetIntegerv(device_.get(), ALC_FREQUENCY, 1, &frequency);
  format_ = Pcm(format_.channels, frequency, format_.bitsPerSample);
  return true;
}

void AlOutput::MakeCurrent() const {
  if (context_ != nullptr && alcGetCurrentContext() != context_.get()) {
    alcMakeContextCurrent(context_.get());
  }
}

bool AlOutput::Connected() const {
  // Preset to true, so a device that cannot answer counts as connected.
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(device_.get(), ALC_CONNECTED, 1, &connected);
  return connected != ALC_FALSE;
}

void AlOutput::SetMasterGain(float gain) {
  if (context_ == nullptr) return;
  // Without this the gain would land on the listener of another output's context.
  MakeCurrent();
  alListenerf(AL_GAIN, gain);
}

bool AlOutput::Render(std::span<std::int16_t> interleaved) {
  if (context_ == nullptr || floatMix_ || format_.bitsPerSample != 16 ||
      interleaved.size() % format_.channels != 0) {
    return false;
  }
  // OpenAL Soft counts frames, not samples: 1024 stereo samples are 512 frames. The call names the
  // device, so no context need be current.
  alcRenderSamplesSOFT(device_.get(), interleaved.data(),
                       static_cast<ALCsizei>(interleaved.size() / format_.channels));
  return true;
}

bool AlOutput::RenderFloat(std::span<float> interleaved) {
  // The format's sample size is not tested, as a float mix ignores it.
  if (context_ == nullptr || !floatMix_ || interleaved.size() % format_.channels != 0) return false;
  alcRenderSamplesSOFT(device_.get(), interleaved.data(),
                       static_cast<ALCsizei>(interleaved.size() / format_.channels));
  return true;
}

}  // namespace tornello
