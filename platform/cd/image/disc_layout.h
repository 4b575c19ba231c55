// Where each stretch of a disc image's audio comes from: silence, or a run of sample frames in
// one of its audio files, laid end to end from address 150 as a pressed disc holds them. Runs
// are counted in sample frames (1/44,100 s), as a track may be put together from pieces that
// end inside a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cd/image/audio_file.h"

namespace tornello {

// Far beyond any disc, and small enough that sums of such values stay exact: the most frames an
// image may lay out.

class DiscLayout {
 public:
  DiscLayout();

  // Adds `sampleFrames` of silence after what is laid so far.
  void AddSilence(std::int64_t sampleFrames);
  // Adds `sampleFrames` read from `file` from its sample frame `first` on.
  void AddFileRun(std::shared_ptr<AudioFile> file, std::int64_t first, std::int64_t sampleFrames);
  // Fills a frame begun with silence: a disc holds whole frames only.
  void CompleteFrame();
  // Address of the first frame not begun: the lead-out once all is laid.
  std::int32_t End() const;

  // Reads `count` frames from `address` on (1176 samples each); silence outside the layout.
  void Read(std::int32_t address, int count, std::int16_t* samples) const;

 private:
  struct Run {
    std::int64_t start;  // sample frames from address 0 to the run's first
    std::int64_t length;
    std::shared_ptr<AudioFile> file;
    std::int64_t first;  // sample frame in the file
  };
  std::vector<Run> runs_;
  std::int64_t end_;
};

}  // namespace tornello
