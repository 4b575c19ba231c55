// The demo disc's pieces, each composed and mixed down to CD samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tornello::demo {

struct DemoTrack {
  std::string title;
  std::string performer;
  std::vector<std::int16_t> samples;  // 44,100 Hz stereo, left first
};

DemoTrack LanternWaltz();   // electric piano, F major, 3/4
DemoTrack WillowStrings();  // plucked strings, A minor
DemoTrack CopperGroove();   // bass, drums and organ, E dorian
DemoTrack VesperChoir();    // choir and pad, D flat major

}  // namespace tornello::demo
