// The turntable player: the frame tick, disc polling with the panel, and the mouse controls,
// over the one PlayerState. The main form owns one and forwards its timer and mouse events.
#pragma once

#include <functional>

#include "media/pictures.h"
#include "media/sounds.h"
#include "platform/cd_audio.h"
#include "platform/frame_display.h"
#include "player/player_state.h"
#include "player/random_generator.h"

namespace tornello {

class Turntable {
 public:
  // Runs the start-up procedure on the record (StartingState), drawing from random, which later
  // picks a new label whenever a tick finds the drive open. requestClose ends the program, as
  // the close box asks. Every reference must outlive the turntable.
  Turntable(FrameDisplay& display, PictureList& pictures, SoundList& sounds, CdAudio& cd,
            RandomGenerator& random, std::function<void()> requestClose);

  // The frame tick. LagCount, at least 1, is the number of whole 100 ms intervals since the
  // previous tick. Does nothing while the display cannot draw. Errors from the devices end the
  // tick where they arise (no frame is presented) and pass to the caller.
  void DXTimerTimer(int LagCount);

  // Reads the disc position for the panel and draws it; true exactly when Mode is Open.
  bool PollDisc(CdMode Mode);

  // The lit lamps and digits of the side panel on the back surface. Track, Minutes and Seconds
  // are shown only with DiscPresent; NoiseVolume is in per cent, 0..100 in steps of 10.
  void DrawPanel(bool DiscPresent, bool TotalMode, bool RemainMode, bool Jumping, int Track,
                 int Minutes, int Seconds, int NoiseVolume);

  // A press of any mouse button at (X, Y) in frame pixels.
  void DXDrawMouseDown(int X, int Y);
  // The release of any mouse button, wherever it is.
  void DXDrawMouseUp();
  // What a click on the button does, click sound and all, without leaving it held down.
  void PushButton(ButtonCode button);
  // What START/STOP does while playing, without the click: the needle noise and the disc
  // stopped, the disc back at its start.
  void StopPlaying();
  // What START/STOP does while playing, click and all, but the disc stays where it stands:
  // the next start goes on from there.
  void Pause();

  const PlayerState& State() const { return state_; }
  PlayerState& State() { return state_; }

 private:
  void DrawRecordAndLabel();
  void MoveArm(int LagCount, CdMode Mode);
  void DrawArm(int ArmAngle);
  void DrawPressedButton();
  // A press on a button: the click, its action, and the button held.
  void Press(ButtonCode button);
  void ApplyNoiseVolume();

  FrameDisplay& display_;
  PictureList& pictures_;
  SoundList& sounds_;
  CdAudio& cd_;
  RandomGenerator& random_;
  std::function<void()> requestClose_;
  PlayerState state_;
};

}  // namespace tornello
