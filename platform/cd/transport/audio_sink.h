// Where the drive's sound goes: the CD audio device (44,100 Hz stereo 16-bit), or whatever a
// test puts in its place. The sink pulls samples from the source on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>

namespace tornello {

inline constexpr int kCdSampleRate = 44100;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills `sampleFrames` left/right sample pairs: what plays, then silence if nothing does.
  // Returns how many of them, from the first on, are the disc's (0 to sampleFrames). Called on
  // the sink's thread; never blocks.
  virtual int Render(std::int16_t* samples, int sampleFrames) = 0;
  // For sinks that pull at their own pace, as a capture of the disc's exact samples does: waits
  // until `sampleFrames` are ready to render, playback has no more to give, or `limit` has
  // passed. False when the limit passed.
  virtual bool WaitReady(int sampleFrames, std::chrono::milliseconds limit) = 0;
};

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Starts pulling from source. False when there is no device: the drive then plays on the
  // clock alone.
  virtual bool Open(AudioSource& source) = 0;
  // Stops pulling; Render is not called after Close returns.
  virtual void Close() = 0;
  // Pauses pulling while nothing plays, and resumes it.
  virtual void SetActive(bool active) = 0;
  // After a pause: drops what the device holds and has not played yet, so that a play cut
  // short (a stop, a seek, the tray) is heard to end at once. Returns how many of the sample
  // frames the source rendered last it dropped, never to be heard (0 when it holds none back).
  virtual std::int64_t Flush() = 0;
};

}  // namespace tornello
