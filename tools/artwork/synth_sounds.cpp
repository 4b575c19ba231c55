// Writes ArmDown.wav, Trace.wav and Click.wav into the folder given as the one argument.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/artwork/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  try {
    using namespace tornello::artwork;
    WriteWave(folder + "/ArmDown.wav", MakeArmDown());
    WriteWave(folder + "/Trace.wav", MakeTrace());
    WriteWave(folder + "/Click.wav", MakeClick());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
