// A turntable wired to recording fakes of every device, all writing into one call log.
#pragma once

#include "player/turntable.h"
#include "tests/fakes/call_log.h"
#include "tests/fakes/recording_cd.h"
#include "tests/fakes/recording_display.h"
#include "tests/fakes/recording_pictures.h"
#include "tests/fakes/recording_sounds.h"
#include "tests/fakes/scripted_random.h"

namespace tornello::test {

// Start-up draws label 1 at 137 tenths.
inline ScriptedRandom StartUpRandom() {
  ScriptedRandom random;
  random.answers = {1, 137};
  return random;
}

struct TurntableRig {
  CallLog log;
  RecordingDisplay display{log};
  RecordingPictureList pictures{log, display.Surface()};
  RecordingSoundList sounds{log};
  RecordingCd cd{log};
  ScriptedRandom random = StartUpRandom();
  Turntable turntable{display, pictures, sounds, cd, random, [this] { log.Add("close request"); }};
  PlayerState& state = turntable.State();
};

}  // namespace tornello::test
