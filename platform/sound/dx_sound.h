// The effects sound device on OpenAL Soft's loopback outputs: mixed inside the audio stream's
// callbacks (through a sound server, a sound's own voice, the needle noise's loop, on the disc's
// stream and the copies that one-off sounds play on, on the short effects' stream; without one,
// both on one output), or rendered by hand (tests) on one output in the primary format the form
// asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/sound/al_output.h"
#include "platform/sound/audio_stream.h"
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
  // Initialize, and before the output is made, so the format it sets is the output's.
  std::function<void(TDXSound& sender)> OnInitialize;
  // Takes effect when the output is made: in Initialize, or when a lost output is reopened. A
  // format that is not 1 or 2 channels of 8- or 16-bit PCM with matching sizes, or that the
  // device refuses, leaves the device its own. Mixed inside a stream the mix is stereo, at the
  // asked rate where it divides the stream's 44,100 per second (22,050, 11,025), raised to the
  // stream's rate; at the stream's rate otherwise.
  void SetPrimaryFormat(const WaveFormat& format);

  // Opens the device, tells the listeners, calls OnInitialize, makes the output and has the
  // listeners load their sounds. Every failure is swallowed: the device then stays silent.
  void Initialize();
  // Has the listeners release everything, then closes the output.
  void Finalize();

  // The format the output mixes at; none while there is no output.
  std::optional<WaveFormat> OutputFormat() const;
  // Rendered by hand at 16 bits only: mixes the next frames into interleaved samples of
  // OutputFormat. False when there is nothing to mix from, or a stream renders.
  bool Render(std::span<std::int16_t> interleaved);

  bool Initialized() const override { return initialized_; }
  std::unique_ptr<SoundVoice> CreateVoice(const WaveData& wave) override;
  void Restore() override;
  void SetFocused(bool focused) override;
  void AddListener(SoundDeviceListener& listener) override;
  void RemoveListener(SoundDeviceListener& listener) override;

 private:
  bool HasOutput() const;
  void Tell(void (SoundDeviceListener::*event)());
  // The outputs' format and their hooks into the stream; the copies' output only in a stream.
  bool MakeOutputs();
  bool HookIntoStream(const std::shared_ptr<AlOutput>& output, AudioStream::Lane lane);
  void DropOutputs();

  std::shared_ptr<AudioStream> stream_;
  std::optional<WaveFormat> primaryFormat_;
  std::shared_ptr<AlOutput> output_;
  std::shared_ptr<AlOutput> copiesOutput_;
  bool initialized_ = false;
  bool focused_ = true;
  std::vector<SoundDeviceListener*> listeners_;
};

}  // namespace tornello
