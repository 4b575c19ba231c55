/*
 * Joins the turntable to the window's events, the desktop's commands and the program's start and
 * end. Create loads the components and must come first; after that events arrive one by one and
 * mostly become button pushes on the turntable. The ways to close, by key, command, window or the
 * turntable itself, meet in CloseRequested.
 */
#include "app/main_form.h"

#include <stdexcept>

#include "app/dropped_disc.h"
#include "app/palette_ctl.h"

namespace tornello {

TMainForm::TMainForm(FormComponents& components, RandomGenerator& random,
                     std::function<void()> terminate,
                     std::function<void(const std::string&)> showError)
    : components_(components),
      terminate_(std::move(terminate)),
      showError_(std::move(showError)),
      turntable_(components.DXDraw(), components.ImageList(), components.WaveList(),
                 components.CDPlay(), random, [this] { CloseRequested(); }) {}

void TMainForm::Create() {
  // Outside the try below: a failure here leaves Create and ends the start, while one in
  // FormCreate is only shown and the program goes on.
  components_.OpenCd();
  components_.StartTimer();
  components_.InitializeSound([this] { DXSoundInitialize(); });
  try {
    FormCreate();
  } catch (const std::exception& e) {
    showError_(e.what());
  }
}

void TMainForm::FormCreate() {
  const ColorTable table = components_.BuildColorTable();
  components_.DXDraw().SetColorTables(table);
  components_.DXDraw().ApplyColorTable();
}

void TMainForm::DXSoundInitialize() { components_.SetSoundFormat(kPrimaryFormat); }

void TMainForm::Shown() { components_.DXDraw().Initialize(); }

void TMainForm::FormKeyDown(int key) {
  if (key == kKeyEscape) CloseRequested();
  if (key == kKeyF12) {
    SavePaletteFile(components_.DXDraw().CurrentColorTable(), kPaletteFileName);
  }
}

void TMainForm::FormClose() {
  CdAudio& cd = components_.CDPlay();
  if (cd.Mode() == CdMode::Playing) cd.Stop();
  components_.WaveList().FindSound("Trace").Stop();
}

void TMainForm::Command(MediaCommand command) {
  const PlayerState& state = turntable_.State();
  switch (command) {
    case MediaCommand::Play:
      // The button toggles, so pushing it while the turntable plays would stop it.
      if (!state.Playing) turntable_.PushButton(kStartStopButton);
      break;
    case MediaCommand::Pause:
      turntable_.Pause();
      break;
    case MediaCommand::PlayPause:
      if (state.Playing) {
        turntable_.Pause();
      } else {
        turntable_.PushButton(kStartStopButton);
      }
      break;
    case MediaCommand::Stop:
      if (state.Playing) {
        turntable_.PushButton(kStartStopButton);
      } else if (state.Paused) {
        // The turntable stands still already: only the place is given up.
        turntable_.StopPlaying();
      }
      break;
    case MediaCommand::Next:
      turntable_.PushButton(kNextTrackButton);
      break;
    case MediaCommand::Previous:
      turntable_.PushButton(kPreviousTrackButton);
      break;
    case MediaCommand::Quit:
      CloseRequested();
      break;
  }
}

void TMainForm::FilesDropped(const std::vector<std::string>& paths) {
  // DroppedDisc throws before any change has begun if the drop names no single disc. The
  // turntable's state is looked at only when the new disc is in, as it may have changed since the
  // drop.
  components_.ChangeDisc(DroppedDisc(paths), [this] {
    if (turntable_.State().Playing || turntable_.State().Paused) turntable_.StopPlaying();
  });
}

void TMainForm::CloseRequested() {
  if (closed_) return;
  // Set before FormClose, so that a further request, even one made during the closing or after it
  // failed, does nothing and terminate_ runs once.
  closed_ = true;
  // The loop ends even when stopping the drive or the noise fails.
  try {
    FormClose();
  } catch (...) {
    terminate_();
    // The failure still reaches the caller, which can report it.
    throw;
  }
  terminate_();
}

}  // namespace tornello
