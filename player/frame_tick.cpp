// The frame tick: composes the whole frame in painter's order and runs the turntable timeline.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/turntable.h"
#include "player/turntable_layout.h"

namespace tornello {
namespace {

constexpr std::string_view kVersionLine = "Version β3 / Feb. 15, 1999";
// Must fit in the 82 pixels between x 558 and the right edge.
constexpr std::string_view kCreditNotice = "Tornello '26";

// Timeline points, in 100 ms intervals since start.
constexpr int kTrackingFrom = 36;
constexpr int kArmDownAfter = 42;
constexpr int kTraceAfter = 47;
constexpr int kPlayAfter = 62;
// Nothing changes past the first tick that may send play, so the timeline stops counting there.
constexpr std::int64_t kArmTimeHeld = kPlayAfter + 1;

// Platter speed in tenths of an angle unit per interval.
constexpr int kSpinUpStep = 60;
constexpr int kFullSpeed = 142;
// Only these residues are ever drawn: a whole turn of the label in tenths of an angle unit, and
// one LP2/LP3 cycle of the shimmer.
constexpr std::int64_t kLabelTurn = 10 * 256;
constexpr int kShimmerCycle = 20;

// Angle 18 at the start of the disc, 35 at its end, all in milliseconds; a position before the
// start counts as the start, and without a known length the arm stands at 18.
int TrackingAngle(std::int32_t position, std::int32_t discStart, std::int32_t discLength) {
  if (discLength <= 0) return 18;
  // Widened so that a nonsense position cannot overflow; narrowing keeps the angle mod 256,
  // which draws the same.
  const std::int64_t elapsed = std::max<std::int64_t>(std::int64_t{position} - discStart, 0);
  return static_cast<int>(elapsed * 17 / discLength + 18);
}

void DrawTurned(Picture& picture, IndexedSurface& surface, const layout::Turned& place, int angle) {
  picture.DrawRotated(surface, place.at.x, place.at.y, place.width, place.height, 0, place.centerX,
                      place.centerY, angle);
}

}  // namespace

void Turntable::DXTimerTimer(int LagCount) {
  if (!display_.CanDraw()) return;
  IndexedSurface& surface = display_.Surface();
  pictures_.FindPicture(layout::kCloseBoxPicture)
      .DrawPattern(surface, layout::kCloseBox.x, layout::kCloseBox.y, 0);
  pictures_.FindPicture(layout::kBasePicture)
      .DrawPattern(surface, layout::kBase.x, layout::kBase.y, 0);
  cd_.SetNoWait();
  const CdMode Mode = cd_.Mode();
  display_.TextOut(layout::kVersionLine.x, layout::kVersionLine.y, kVersionLine);
  display_.TextOut(layout::kCreditNotice.x, layout::kCreditNotice.y, kCreditNotice);
  const bool DriveOpen = PollDisc(Mode);
  if (!DriveOpen) DrawRecordAndLabel();
  MoveArm(LagCount, Mode);
  DrawPressedButton();
  display_.Present();
}

void Turntable::DrawRecordAndLabel() {
  IndexedSurface& surface = display_.Surface();
  const int shimmer = state_.Playing ? (state_.PlatterPhase / 10) % 2 : 0;
  pictures_
      .FindPicture(std::string(layout::kRecordPicturePrefix) +
                   std::to_string(layout::kFirstRecordNumber + shimmer))
      .DrawPattern(surface, layout::kRecord.x, layout::kRecord.y, 0);
  DrawTurned(pictures_.FindPicture(std::string(layout::kLabelPicturePrefix) +
                                   std::to_string(state_.LabelIndex)),
             surface, layout::kLabel, state_.LabelAngle / 10);
}

void Turntable::MoveArm(int LagCount, CdMode Mode) {
  if (!state_.Playing) {
    DrawArm(0);
    return;
  }
  state_.ArmTime =
      static_cast<std::int32_t>(std::min(std::int64_t{state_.ArmTime} + LagCount, kArmTimeHeld));
  int ArmAngle;
  int PlatterSpeed;
  if (state_.ArmTime < kTrackingFrom) {
    ArmAngle = state_.ArmTime / 2;
    PlatterSpeed = std::min(kSpinUpStep * state_.ArmTime, kFullSpeed);
    state_.PlatterPhase = (state_.PlatterPhase + PlatterSpeed * 10 / kFullSpeed) % kShimmerCycle;
  } else {
    cd_.SetTimeFormat(TimeFormat::Milliseconds);
    const auto position = static_cast<std::int32_t>(cd_.Position());
    ArmAngle = TrackingAngle(position, state_.DiscStart, state_.DiscLength);
    PlatterSpeed = kFullSpeed;
    state_.PlatterPhase = (state_.PlatterPhase + 10) % kShimmerCycle;
  }
  DrawArm(ArmAngle);
  if (state_.ArmTime > kArmDownAfter && state_.CueCount < 1) {
    sounds_.FindSound("ArmDown").Play(false);
    ++state_.CueCount;
  }
  if (state_.ArmTime > kTraceAfter && state_.CueCount < 2) {
    sounds_.FindSound("Trace").Play(false);
    ++state_.CueCount;
  }
  if (state_.ArmTime > kPlayAfter && Mode != CdMode::Playing) cd_.Play();
  state_.LabelAngle = static_cast<std::int32_t>(
      (state_.LabelAngle + std::int64_t{PlatterSpeed} * LagCount) % kLabelTurn);
}

void Turntable::DrawArm(int ArmAngle) {
  DrawTurned(pictures_.FindPicture(layout::kArmPicture), display_.Surface(), layout::kArm,
             ArmAngle);
}

void Turntable::DrawPressedButton() {
  struct Overlay {
    std::uint8_t button;
    int pattern;
    layout::Point at;
  };
  static constexpr Overlay kOverlays[] = {
      {kTimeModeButton, 0, layout::kTimeModePressed},
      {kNoiseUpButton, 1, layout::kNoiseUpPressed},
      {kNoiseDownButton, 2, layout::kNoiseDownPressed},
      {kJumpingButton, 0, layout::kJumpingPressed},
  };
  for (const Overlay& overlay : kOverlays) {
    if (overlay.button == state_.PressedButton) {
      pictures_.FindPicture(layout::kPressedButtonPicture)
          .DrawPattern(display_.Surface(), overlay.at.x, overlay.at.y, overlay.pattern);
    }
  }
}

}  // namespace tornello
