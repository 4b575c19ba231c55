// The effects sound device as the sound catalogue uses it: voices over shared sample buffers,
// the device's set-up, restore and shutdown events, and the window focus that mutes it.
#pragma once

#include <memory>

#include "platform/wave_file.h"

namespace tornello {

// What a call on a voice came to. Failed: the device refused the call and nothing changed.
// Lost: the device has lost every voice (its output went away); the sounds must be loaded again.
enum class VoiceResult { Done, Failed, Lost };

// One play position over a buffer of samples on the device, with its own level. Voices belong
// to the user-interface thread.
class SoundVoice {
 public:
  virtual ~SoundVoice() = default;
  // Starts from where the voice stands; a voice that is already playing simply goes on. A
  // looping voice repeats until it is paused; any other stops after its last sample.
  virtual VoiceResult Play(bool looping) = 0;
  // Stops where it is: the next Play goes on from there.
  virtual VoiceResult Pause() = 0;
  // Hundredths of a decibel, -10000 (silent) to 0 (the samples' own level); values outside are
  // taken as the nearer end.
  virtual VoiceResult SetVolume(int hundredthsOfDb) = 0;
  virtual int Volume() const = 0;
  virtual bool IsPlaying() const = 0;
  // True when the device no longer holds this voice's samples.
  virtual bool IsLost() const = 0;
  // A new voice on the same samples (none are copied), at the first sample, with this voice's
  // volume. Throws std::runtime_error when the device cannot make one.
  virtual std::unique_ptr<SoundVoice> Duplicate() const = 0;
};

// The device's events, in the order they come: Initialize once the device is open, Restore
// each time the sounds are to be loaded onto it (the first time right after Initialize), and
// Finalize before the voices made on it become useless. An output that was lost and comes back
// brings Finalize, Initialize and Restore again.
class SoundDeviceListener {
 public:
  virtual ~SoundDeviceListener() = default;
  virtual void SoundDeviceInitialize() = 0;
  virtual void SoundDeviceRestore() = 0;
  virtual void SoundDeviceFinalize() = 0;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // False before set-up and for the whole run when the device could not be set up: then
  // nothing is played and nothing reported.
  virtual bool Initialized() const = 0;
  // A voice on a new buffer holding the wave's samples at its own rate, level 0 (full).
  // Throws std::runtime_error when the device cannot take them.
  virtual std::unique_ptr<SoundVoice> CreateVoice(const WaveData& wave) = 0;
  // Has every listener load its sounds again, first reopening the output if it has gone away.
  virtual void Restore() = 0;
  // While the program's window lacks the focus every voice plays on unheard.
  virtual void SetFocused(bool focused) = 0;
  // A listener added to a device that is already set up hears Initialize and Restore at once.
  virtual void AddListener(SoundDeviceListener& listener) = 0;
  virtual void RemoveListener(SoundDeviceListener& listener) = 0;
};

}  // namespace tornello
