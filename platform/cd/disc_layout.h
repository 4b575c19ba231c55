// Where each stretch of a disc image's audio comes from: silence, or a run of sample frames in
// one of its audio files, laid end to end from address 150 as a pressed disc holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cd/audio_file.h"

namespace tornello {

class DiscLayout {
 public:
  // Adds `frames` frames of silence after what is laid so far.
  void AddSilence(std::int32_t frames);
  // Adds `frames` frames read from `file` from sample frame `first` on.
  void AddFileRun(std::shared_ptr<AudioFile> file, std::int64_t first, std::int32_t frames);
  // Address just after everything laid so far: the lead-out once all is laid.
  std::int32_t End() const { return end_; }

  // Reads `count` frames from `address` on (1176 samples each); silence outside the layout.
  void Read(std::int32_t address, int count, std::int16_t* samples) const;

 private:
  struct Run {
    std::int32_t start;  // address of the run's first frame
    std::int32_t frames;
    std::shared_ptr<AudioFile> file;  // null for silence
    std::int64_t first;               // sample frame in the file
  };
  std::vector<Run> runs_;
  std::int32_t end_ = 150;
};

}  // namespace tornello
