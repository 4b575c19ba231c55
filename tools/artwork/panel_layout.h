// Where the panel's lamps, digits and buttons sit on the base picture. The player draws the lit
// pictures at screen points; the base picture is drawn at (16, 20), so each point here is the
// screen point less (16, 20), and the unlit prints in the base sit exactly under the lit ones.
#pragma once

namespace tornello::artwork::layout {

struct Point {
  int x;
  int y;
};

inline constexpr Point kBaseOnScreen{16, 20};

constexpr Point FromScreen(int x, int y) { return {x - kBaseOnScreen.x, y - kBaseOnScreen.y}; }

inline constexpr Point kDiskLamp = FromScreen(28, 81);
inline constexpr Point kTotalLamp = FromScreen(37, 81);
inline constexpr Point kRemainLamp = FromScreen(43, 81);
inline constexpr Point kJumpingLamp = FromScreen(42, 212);
// Bar step i (0 at the bottom) is drawn at kNoiseBarBottom.y - 5 * i.
inline constexpr Point kNoiseBarBottom = FromScreen(30, 261);
inline constexpr int kNoiseBarSteps = 10;
inline constexpr Point kNoiseUnits = FromScreen(30, 275);
inline constexpr Point kNoiseTens = FromScreen(30, 282);
inline constexpr Point kNoiseHundreds = FromScreen(30, 289);
// Large digits from the top: seconds units, seconds tens, minutes, minutes tens, track, tens.
inline constexpr Point kLargeDigits[6] = {FromScreen(30, 117), FromScreen(30, 130),
                                          FromScreen(30, 147), FromScreen(30, 160),
                                          FromScreen(30, 178), FromScreen(30, 191)};

// Pressed looks are drawn at these points; each button is 11 x 29.
inline constexpr Point kTimeModeButton = FromScreen(34, 30);
inline constexpr Point kNoiseUpButton = FromScreen(34, 323);
inline constexpr Point kNoiseDownButton = FromScreen(34, 351);
inline constexpr Point kJumpingButton = FromScreen(34, 392);
inline constexpr int kButtonWidth = 11;
inline constexpr int kButtonHeight = 29;

// Round buttons of the right-hand strip (their mouse regions are 31 x 31 around these).
inline constexpr Point kPreviousButton{430, 417};
inline constexpr Point kNextButton{467, 417};
inline constexpr Point kPauseButton{504, 417};
inline constexpr Point kStartButton{541, 417};

inline constexpr Point kPlatterCentre{258, 209};
inline constexpr Point kPivotSocket{481, 85};

}  // namespace tornello::artwork::layout
