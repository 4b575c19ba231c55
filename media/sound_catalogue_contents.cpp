/*
 * Decodes the program's built-in sounds from embedded .wav assets and hands them to the list's
 * other constructor; an exception from one asset ends the construction.
 */
#include <exception>
#include <stdexcept>

#include "assets/embedded_assets.h"
#include "media/sound_catalogue.h"

namespace tornello {
namespace {

TDXWaveList::Entry FromAsset(const char* name, bool looped) {
  try {
    return {name, looped, DecodeWave(EmbeddedFile(std::string(name) + ".wav"))};
  } catch (const std::exception& e) {
    // Rethrown with the sound's name in front, so the message tells which asset failed.
    throw std::runtime_error(std::string("sound \"") + name + "\": " + e.what());
  }
}

std::vector<TDXWaveList::Entry> ProgramSounds() {
  std::vector<TDXWaveList::Entry> entries;
  entries.push_back(FromAsset("ArmDown", false));
  entries.push_back(FromAsset("Trace", true));
  entries.push_back(FromAsset("Click", false));
  return entries;
}

}  // namespace

TDXWaveList::TDXWaveList(SoundDevice& device) : TDXWaveList(device, ProgramSounds()) {}

}  // namespace tornello
