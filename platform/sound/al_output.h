// An open OpenAL Soft output: a loopback device, which mixes only when asked, and the one
// context that mixes into it, shared by every voice made on it so that none outlives them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "platform/handles/al_handles.h"
#include "platform/sound/wave_format.h"

namespace tornello {

class AlOutput {
 public:
  // Opens the device; nullptr when OpenAL Soft has no loopback.
  static std::shared_ptr<AlOutput> OpenDevice();

  // Makes the mixing context in the format asked; a format the device refuses, or none, leaves
  // the device its own. False when no context can be made at all. floatMix: the mix comes out
  // as floats (see RenderFloat), undithered, at the format's rate and channels.
  bool CreateContext(const std::optional<WaveFormat>& format, bool floatMix = false);
  bool HasContext() const { return context_ != nullptr; }
  // Directs OpenAL calls to this output.
  void MakeCurrent() const;
  // False once the device's output has gone away (unplugged, sound server gone).
  bool Connected() const;
  // The format the context mixes at.
  const WaveFormat& Format() const { return format_; }
  // 0 mutes every voice, which play on; 1 is the voices' own levels.
  void SetMasterGain(float gain);
  // Mixes the next frames into interleaved samples: 16-bit ones for a context in a 16-bit
  // format, floats (full scale at 1.0, not clamped) for a float mix. False for the other kind.
  // Safe to call on another thread than the voices'.
  bool Render(std::span<std::int16_t> interleaved);
  bool RenderFloat(std::span<float> interleaved);
  // Told whenever a voice starts, so that whoever renders knows there is something to mix.
  void SetOnPlay(std::function<void()> onPlay) { onPlay_ = std::move(onPlay); }
  void Played() const {
    if (onPlay_) onPlay_();
  }

  explicit AlOutput(AlcDevice device);

 private:
  AlcDevice device_;
  std::function<void()> onPlay_;
  AlcContext context_;
  WaveFormat format_;
  bool floatMix_ = false;
};

}  // namespace tornello
