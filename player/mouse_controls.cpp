// The mouse controls: the buttons painted on the base picture, found by fixed regions.
#include <algorithm>

#include "player/turntable.h"
#include "player/turntable_layout.h"

namespace tornello {
namespace {

struct ButtonRegion {
  layout::Region region;
  ButtonCode button;
};

// In the order they are tested; they do not overlap.
constexpr ButtonRegion kRegions[] = {
    {layout::kStartStopRegion, kStartStopButton},
    {layout::kNextTrackRegion, kNextTrackButton},
    {layout::kPreviousTrackRegion, kPreviousTrackButton},
    {layout::kTimeModeRegion, kTimeModeButton},
    {layout::kNoiseUpRegion, kNoiseUpButton},
    {layout::kNoiseDownRegion, kNoiseDownButton},
    {layout::kJumpingRegion, kJumpingButton},
};

// (bx, by) relative to the base picture's top-left corner.
ButtonCode ButtonAt(int bx, int by) {
  for (const auto& [region, button] : kRegions) {
    if (bx >= region.left && bx <= region.right && by >= region.top && by <= region.bottom) {
      return button;
    }
  }
  return kNoButton;
}

// Hundredths of a decibel for a noise level: 30 per per cent below full, silent at 0.
int NoiseLevelVolume(int NoiseVolume) {
  return NoiseVolume == 0 ? -10000 : (NoiseVolume - 100) * 30;
}

}  // namespace

void Turntable::DXDrawMouseDown(int X, int Y) {
  if (X >= layout::kCloseBoxFromX && Y <= layout::kCloseBoxToY) {
    // Heard to its end: the program is gone right after.
    sounds_.FindSound("Click").Play(true);
    requestClose_();
    return;
  }
  const ButtonCode button = ButtonAt(X - layout::kBase.x, Y - layout::kBase.y);
  if (button != kNoButton) Press(button);
}

void Turntable::PushButton(ButtonCode button) {
  if (button == kNoButton) return;
  const std::uint8_t held = state_.PressedButton;
  Press(button);
  state_.PressedButton = held;
}

void Turntable::Press(ButtonCode button) {
  sounds_.FindSound("Click").Play(false);
  switch (button) {
    case kStartStopButton:
      if (!state_.Playing) {
        state_.Playing = true;
        state_.Paused = false;
        state_.ArmTime = 0;
        state_.CueCount = 0;
      } else {
        StopPlaying();
      }
      break;
    case kNextTrackButton:
      cd_.SetTimeFormat(TimeFormat::Tmsf);
      cd_.Next();
      break;
    case kPreviousTrackButton:
      cd_.SetTimeFormat(TimeFormat::Tmsf);
      cd_.Previous();
      break;
    case kTimeModeButton:
      // Elapsed in track, remaining in track, elapsed on disc, remaining on disc, and round.
      if (!state_.RemainMode) {
        state_.RemainMode = true;
      } else {
        state_.RemainMode = false;
        state_.TotalMode = !state_.TotalMode;
      }
      break;
    case kNoiseUpButton:
      state_.NoiseVolume = std::min(state_.NoiseVolume + 10, 100);
      break;
    case kNoiseDownButton:
      state_.NoiseVolume = std::max(state_.NoiseVolume - 10, 0);
      break;
    case kJumpingButton:
      state_.Jumping = !state_.Jumping;
      break;
    case kNoButton:
      break;
  }
  state_.PressedButton = button;
  // Also at the limits, so the sounds always match the level shown.
  if (button == kNoiseUpButton || button == kNoiseDownButton) ApplyNoiseVolume();
}

void Turntable::StopPlaying() {
  sounds_.FindSound("Trace").Stop();
  cd_.Stop();
  cd_.Rewind();
  state_.Playing = false;
  state_.Paused = false;
}

void Turntable::Pause() {
  if (!state_.Playing) return;
  sounds_.FindSound("Click").Play(false);
  sounds_.FindSound("Trace").Stop();
  cd_.Stop();
  state_.Playing = false;
  state_.Paused = true;
}

void Turntable::DXDrawMouseUp() { state_.PressedButton = kNoButton; }

void Turntable::ApplyNoiseVolume() {
  const int volume = NoiseLevelVolume(state_.NoiseVolume);
  sounds_.FindSound("ArmDown").SetVolume(volume);
  sounds_.FindSound("Trace").SetVolume(volume);
}

}  // namespace tornello
