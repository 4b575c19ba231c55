// Synthesises the demo disc: make_demo_disc OUTDIR writes OUTDIR/demo.cue and OUTDIR/demo.bin.
// Every sound comes from fixed seeds, so two runs write the same bytes.
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <vector>

#include "tools/demo_disc/disc_image.h"
#include "tools/demo_disc/tracks.h"

int main(int argc, char** argv) {
  using namespace tornello::demo;
  if (argc != 2) {
    std::cerr << "usage: make_demo_disc OUTDIR\n";
    return 2;
  }
  try {
    // A folder that cannot be made fails at once, not after the music.
    std::filesystem::create_directories(argv[1]);
    // The pieces share nothing, so they are composed side by side.
    std::vector<std::future<DemoTrack>> pieces;
    for (auto compose : {LanternWaltz, WillowStrings, CopperGroove, VesperChoir}) {
      pieces.push_back(std::async(std::launch::async, compose));
    }
    std::vector<DemoTrack> tracks;
    tracks.reserve(pieces.size());
    for (auto& piece : pieces) tracks.push_back(piece.get());
    const DiscInfo disc{"A Turn Around the Parlour", "Various Players", "demo.bin"};
    WriteDiscImage(argv[1], "demo.cue", disc, tracks);
  } catch (const std::exception& error) {
    std::cerr << "make_demo_disc: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
