// Where the turntable's pieces are drawn on the 640 x 480 frame, where its buttons answer the
// mouse, and the names of the pictures drawn there. Frame pixels, x to the right, y downwards.
#pragma once

#include <string_view>

namespace tornello::layout {

struct Point {
  int x;
  int y;
};

// A picture drawn scaled to width x height and turned about its point (centerX * width,
// centerY * height), which lands on `at`.
struct Turned {
  Point at;
  int width;
  int height;
  double centerX;
  double centerY;
};

// Bounds inclusive.
struct Region {
  int left;
  int right;
  int top;
  int bottom;
};

inline constexpr Point kCloseBox{623, 0};
// The close box answers every press from this x rightwards and from this y upwards.
inline constexpr int kCloseBoxFromX = 623;
inline constexpr int kCloseBoxToY = 15;

inline constexpr Point kBase{16, 20};
inline constexpr Point kRecord{88, 43};
inline constexpr Turned kLabel{{274, 228}, 133, 133, 0.5, 0.5};
// Wider than the arm picture's 93 pixels: the arm is drawn slightly stretched.
inline constexpr Turned kArm{{497, 105}, 96, 380, 0.32, 0.21};
inline constexpr Point kVersionLine{18, 462};
inline constexpr Point kCreditNotice{558, 462};

// The panel's lit lamps and digits.
inline constexpr Point kDiskLamp{28, 81};
inline constexpr Point kTotalLamp{37, 81};
inline constexpr Point kRemainLamp{43, 81};
inline constexpr Point kJumpingLamp{42, 212};
// Bar step i (0 at the bottom) is drawn kNoiseBarStep * i pixels above the bottom one.
inline constexpr Point kNoiseBarBottom{30, 261};
inline constexpr int kNoiseBarStep = 5;
inline constexpr Point kNoiseUnits{30, 275};
inline constexpr Point kNoiseTens{30, 282};
inline constexpr Point kNoiseHundreds{30, 289};
inline constexpr Point kSecondsUnits{30, 117};
inline constexpr Point kSecondsTens{30, 130};
inline constexpr Point kMinutesUnits{30, 147};
inline constexpr Point kMinutesTens{30, 160};
inline constexpr Point kTrackUnits{30, 178};
inline constexpr Point kTrackTens{30, 191};

// The pressed looks of the panel's buttons.
inline constexpr Point kTimeModePressed{34, 30};
inline constexpr Point kNoiseUpPressed{34, 323};
inline constexpr Point kNoiseDownPressed{34, 351};
inline constexpr Point kJumpingPressed{34, 392};

// Mouse regions of the buttons, relative to the base picture's top-left corner (kBase).
inline constexpr Region kStartStopRegion{526, 556, 402, 432};
inline constexpr Region kNextTrackRegion{452, 482, 402, 432};
inline constexpr Region kPreviousTrackRegion{415, 445, 402, 432};
inline constexpr Region kTimeModeRegion{18, 29, 10, 39};
inline constexpr Region kNoiseUpRegion{18, 29, 303, 331};
inline constexpr Region kNoiseDownRegion{18, 29, 332, 360};
inline constexpr Region kJumpingRegion{18, 29, 372, 401};

inline constexpr std::string_view kCloseBoxPicture = "CloseBox";
inline constexpr std::string_view kBasePicture = "Base";
inline constexpr std::string_view kArmPicture = "Arm";
inline constexpr std::string_view kPressedButtonPicture = "DownButton";
inline constexpr std::string_view kDiskLampPicture = "LED Disk";
inline constexpr std::string_view kTotalLampPicture = "LED Total";
inline constexpr std::string_view kRemainLampPicture = "LED Remain";
inline constexpr std::string_view kJumpingLampPicture = "LED Jumping";
inline constexpr std::string_view kNoiseBarPicture = "LED Nbar";
inline constexpr std::string_view kSmallDigitsPicture = "NumberS";
inline constexpr std::string_view kLargeDigitsPicture = "NumberL";
// The record is this prefix and its shimmer's number (kFirstRecordNumber or the one after);
// the label, this prefix and its LabelIndex.
inline constexpr std::string_view kRecordPicturePrefix = "LP";
inline constexpr int kFirstRecordNumber = 2;
inline constexpr std::string_view kLabelPicturePrefix = "LPLabel";

}  // namespace tornello::layout
