// An open OpenAL Soft output: its device and the one context that mixes into it, shared by
// every voice made on it so that none outlives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/handles/al_handles.h"
#include "platform/sound/wave_format.h"

namespace tornello {

// The system's default playback device, or a loopback device that mixes only when asked.
enum class SoundOutput { DefaultDevice, Loopback };

class AlOutput {
 public:
  // Opens the device; nullptr when there is none.
  static std::shared_ptr<AlOutput> OpenDevice(SoundOutput kind);

  // Makes the mixing context in the format asked; a format the device refuses, or none, leaves
  // the device its own. False when no context can be made at all.
  bool CreateContext(const std::optional<WaveFormat>& format);
  bool HasContext() const { return context_ != nullptr; }
  // Directs OpenAL calls to this output.
  void MakeCurrent() const;
  // False once the device's output has gone away (unplugged, sound server gone).
  bool Connected() const;
  // The format the context mixes at. A playback device takes its channel layout and sample type
  // from the system; those two are reported as asked.
  const WaveFormat& Format() const { return format_; }
  // 0 mutes every voice, which play on; 1 is the voices' own levels.
  void SetMasterGain(float gain);
  // Loopback device with 16-bit output only: mixes the next frames into interleaved samples.
  bool Render(std::span<std::int16_t> interleaved);

  AlOutput(SoundOutput kind, AlcDevice device);

 private:
  SoundOutput kind_;
  AlcDevice device_;
  AlcContext context_;
  WaveFormat format_;
};

}  // namespace tornello
