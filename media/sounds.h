// Named sounds as the player uses them. Names compare without regard to letter case; callers
// look a sound up each time they use it. Volumes are hundredths of a decibel, -10000..0.
#pragma once

#include <string_view>

namespace tornello {

class Sound {
 public:
  virtual ~Sound() = default;
  // A looped sound starts or resumes its own voice; any other plays a fresh copy, and with
  // waitForEnd returns only when that copy has ended.
  virtual void Play(bool waitForEnd) = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(int hundredthsOfDb) = 0;
};

class SoundList {
 public:
  virtual ~SoundList() = default;
  // Throws std::runtime_error naming the sound when there is none of that name.
  virtual Sound& FindSound(std::string_view name) = 0;
};

}  // namespace tornello
