// Where the panel's lamps, digits and buttons sit on the base picture. The player draws the lit
// pictures at frame points (player/turntable_layout.h); each point here is that frame point less
// the base picture's own place, so the unlit prints in the base sit exactly under the lit ones.
#pragma once

#include "player/turntable_layout.h"

namespace tornello::artwork::layout {

namespace frame = ::tornello::layout;
using Point = frame::Point;

constexpr Point FromScreen(Point at) { return {at.x - frame::kBase.x, at.y - frame::kBase.y}; }
constexpr Point Centre(frame::Region region) {
  return {(region.left + region.right) / 2, (region.top + region.bottom) / 2};
}

inline constexpr Point kDiskLamp = FromScreen(frame::kDiskLamp);
inline constexpr Point kTotalLamp = FromScreen(frame::kTotalLamp);
inline constexpr Point kRemainLamp = FromScreen(frame::kRemainLamp);
inline constexpr Point kJumpingLamp = FromScreen(frame::kJumpingLamp);
// Bar step i (0 at the bottom) is drawn at kNoiseBarBottom.y - kNoiseBarStep * i.
inline constexpr Point kNoiseBarBottom = FromScreen(frame::kNoiseBarBottom);
inline constexpr int kNoiseBarStep = frame::kNoiseBarStep;
inline constexpr int kNoiseBarSteps = 10;
inline constexpr Point kNoiseUnits = FromScreen(frame::kNoiseUnits);
inline constexpr Point kNoiseTens = FromScreen(frame::kNoiseTens);
inline constexpr Point kNoiseHundreds = FromScreen(frame::kNoiseHundreds);
// Large digits from the top: seconds units, seconds tens, minutes, minutes tens, track, tens.
inline constexpr Point kLargeDigits[6] = {
    FromScreen(frame::kSecondsUnits), FromScreen(frame::kSecondsTens),
    FromScreen(frame::kMinutesUnits), FromScreen(frame::kMinutesTens),
    FromScreen(frame::kTrackUnits),   FromScreen(frame::kTrackTens)};

// Pressed looks are drawn at these points; each button is 11 x 29.
inline constexpr Point kTimeModeButton = FromScreen(frame::kTimeModePressed);
inline constexpr Point kNoiseUpButton = FromScreen(frame::kNoiseUpPressed);
inline constexpr Point kNoiseDownButton = FromScreen(frame::kNoiseDownPressed);
inline constexpr Point kJumpingButton = FromScreen(frame::kJumpingPressed);
inline constexpr int kButtonWidth = 11;
inline constexpr int kButtonHeight = 29;

// Round buttons of the right-hand strip, centred in their mouse regions; the UP/DOWN button,
// which answers nothing, sits midway between next and start.
inline constexpr Point kPreviousButton = Centre(frame::kPreviousTrackRegion);
inline constexpr Point kNextButton = Centre(frame::kNextTrackRegion);
inline constexpr Point kStartButton = Centre(frame::kStartStopRegion);
inline constexpr Point kPauseButton{(kNextButton.x + kStartButton.x) / 2, kStartButton.y};

inline constexpr Point kPlatterCentre{258, 209};
// Under the arm's turning point.
inline constexpr Point kPivotSocket = FromScreen(frame::kArm.at);

}  // namespace tornello::artwork::layout
