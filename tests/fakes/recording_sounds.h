// A sound list with the catalogue's three sounds (letter case ignored) that records every
// operation as text; unknown names throw, like the real catalogue.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "media/sounds.h"
#include "platform/ascii_case.h"
#include "tests/fakes/call_log.h"

namespace tornello::test {

// Each sound keeps a reference to the log, so the log must outlive this list.
class RecordingSoundList final : public SoundList {
 public:
  explicit RecordingSoundList(CallLog& log) {
    // The key is lower-cased but the sound keeps the spelling given here, so
    // FindSound("ARMDOWN").Play(true) logs "ArmDown.Play(wait)".
    for (const char* name : {"ArmDown", "Trace", "Click"}) {
      sounds_.emplace(AsciiToLower(name), std::make_unique<RecordingSound>(log, name));
    }
  }

  // The reference stays valid for the life of the list: the map owns the sounds and nothing is
  // removed after construction.
  Sound& FindSound(std::string_view name) override {
    const auto found = sounds_.find(AsciiToLower(name));
    if (found == sounds_.end()) {
      // Quotes the name as the caller spelled it, not the lower-cased key.
      throw std::runtime_error("no sound named \"" + std::string(name) + "\"");
    }
    return *found->second;
  }

 private:
  class RecordingSound final : public Sound {
   public:
    RecordingSound(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Play(bool waitForEnd) override {
      log_.Add(name_ + (waitForEnd ? ".Play(wait)" : ".Play"));
    }
    void Stop() override { log_.Add(name_ + ".Stop"); }
    // Only writes the number down; no range is checked here.
    void SetVolume(int hundredthsOfDb) override {
      log_.Add(name_ + ".SetVolume(" + std::to_string(hundredthsOfDb) + ")");
    }

   private:
    CallLog& log_;
    std::string name_;
  };

  std::map<std::string, std::unique_ptr<RecordingSound>> sounds_;
};

}  // namespace tornello::test
