// The one audio output: an SDL2 device at 44,100 Hz stereo 16-bit whose callback adds the CD's
// samples and the effects' mix, clamping the sum. It is open while anything is to be heard and
// closed after a quiet spell, so that nothing is woken at rest.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/cd/transport/audio_sink.h"
#include "platform/handles/sdl_handles.h"

namespace tornello {

class AudioStream {
 public:
  static constexpr int kSampleRate = kCdSampleRate;
  static constexpr int kChannels = 2;
  // Sample frames a callback mixes: 23.2 ms, so that a sound started at any moment is mixed
  // within that time, while the device's thread wakes only 43 times a second.
  static constexpr int kPeriodFrames = 1024;

  // Fills sampleFrames interleaved stereo frames of the effects, full scale at 1.0; called on
  // the device's thread.
  using EffectsRender = std::function<void(float* samples, int sampleFrames)>;

  // quietAfter: how long the output stays open once nothing is heard any more.
  explicit AudioStream(std::chrono::milliseconds quietAfter = std::chrono::seconds(5));
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Whether there is an output. The first call opens it (SDL's dummy driver counts as none) and
  // leaves it open for a quiet spell; later calls give the first answer.
  bool Available();
  bool IsOpen() const { return static_cast<bool>(device_); }

  // The CD's samples, added at the CD's gain while active, from this source on.
  void SetCd(AudioSource& source);
  // The CD's level, 0.0 (silent) to 1.0 (its samples as they are, the default); callable from
  // any thread, heard from the next period on, kept across sources.
  void SetCdGain(float gain);
  // Neither Render nor anything else of source is called once this returns. A source that has
  // been replaced already is not there to detach.
  void DetachCd(const AudioSource& source);
  // Active opens the output at once. Only the attached source counts.
  void SetCdActive(const AudioSource& source, bool active);
  // The effects' mix, added while audible; an empty function detaches, as SetCd does.
  void SetEffects(EffectsRender render);
  // While the window lacks the focus the effects are neither mixed nor heard.
  void SetEffectsAudible(bool audible);
  // Something is to be heard now (a sound was started): opens the output if it was closed.
  void Wake();
  // From the user-interface thread now and then: closes the output after a quiet spell.
  void Housekeep();

 private:
  static void Callback(void* userdata, Uint8* stream, int bytes);
  void Mix(std::int16_t* out, int sampleFrames);
  bool Open();
  // Runs f with the callback held off (or with no callback at all while closed).
  template <typename F>
  void Locked(F&& f);

  std::chrono::milliseconds quietAfter_;
  std::optional<bool> available_;
  SdlSubsystem subsystem_;
  SdlAudioDevice device_;

  // Read by the callback, changed only under Locked.
  AudioSource* cd_ = nullptr;
  bool cdActive_ = false;
  EffectsRender effects_;
  bool effectsAudible_ = true;
  std::vector<float> scratch_;

  std::atomic<float> cdGain_{1.0f};

  // The last moment anything was heard, in SDL's milliseconds.
  std::atomic<std::uint64_t> lastHeardMs_{0};
};

}  // namespace tornello
