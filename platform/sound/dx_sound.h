// The effects sound device on the plain voice mixer: mixed inside the audio stream's callbacks
// (through a sound server, a sound's own voice, the needle noise's loop, on the disc's stream and
// the copies that one-off sounds play on, on the short effects' stream; without one, both on one
// mix), or rendered by hand (tests) in the primary format the form asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/sound/audio_stream.h"
#include "platform/sound/voice_mixer.h"
#include "platform/sound/wave_format.h"
#include "platform/sound_device.h"

namespace tornello {

class TDXSound final : public SoundDevice {
 public:
  // Rendered by hand, through Render.
  TDXSound() = default;
  // Rendered inside the stream, at the stream's rate; without an output the device stays
  // silent, as a machine without a sound card.
  explicit TDXSound(std::shared_ptr<AudioStream> stream);
  ~TDXSound() override;
  TDXSound(const TDXSound&) = delete;
  TDXSound& operator=(const TDXSound&) = delete;

  // The form's hook. Initialize calls it once the device is open and the listeners have heard
  // Initialize, and before the mix is made, so the format it sets is the mix's.
  std::function<void(TDXSound& sender)> OnInitialize;
  // Takes effect when the mix is made, in Initialize. A format that is not 1 or 2 channels of
  // 8- or 16-bit PCM with matching sizes leaves the device its own (stereo, 44,100 a second,
  // 16 bits). Mixed inside a stream the mix is stereo, at the asked rate where it divides the
  // stream's 44,100 per second (22,050, 11,025), raised to the stream's rate; at the stream's
  // rate otherwise.
  void SetPrimaryFormat(const WaveFormat& format);

  // Opens the device, tells the listeners, calls OnInitialize, makes the mix and has the
  // listeners load their sounds. Every failure is swallowed: the device then stays silent.
  void Initialize();
  // Has the listeners release everything, then drops the mix.
  void Finalize();

  // The format the voices are mixed at; none while there is no mix.
  std::optional<WaveFormat> OutputFormat() const;
  // Rendered by hand at 16 bits only: mixes the next frames into interleaved samples of
  // OutputFormat, rounded to the nearest and clamped. False when there is nothing to mix from,
  // or a stream renders.
  bool Render(std::span<std::int16_t> interleaved);

  bool Initialized() const override { return initialized_; }
  std::unique_ptr<SoundVoice> CreateVoice(const WaveData& wave) override;
  void Restore() override;
  void SetFocused(bool focused) override;
  void AddListener(SoundDeviceListener& listener) override;
  void RemoveListener(SoundDeviceListener& listener) override;

 private:
  bool HasOutput() const { return mixer_ != nullptr; }
  void Tell(void (SoundDeviceListener::*event)());
  // The mixes and their hooks into the stream; the copies' mix only through a server.
  void MakeMixers();
  std::shared_ptr<VoiceMixer> HookIntoStream(AudioStream::Lane lane);
  void DropMixers();

  std::shared_ptr<AudioStream> stream_;
  std::optional<WaveFormat> primaryFormat_;
  WaveFormat format_;
  std::shared_ptr<VoiceMixer> mixer_;
  std::shared_ptr<VoiceMixer> copiesMixer_;
  // What a render by hand mixes into before it is rounded.
  std::vector<float> scratch_;
  bool initialized_ = false;
  bool focused_ = true;
  std::vector<SoundDeviceListener*> listeners_;
};

}  // namespace tornello
