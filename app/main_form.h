// The main form: the shell around the turntable, from loading its components to the close.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/form_components.h"
#include "platform/video/application.h"
#include "player/random_generator.h"
#include "player/turntable.h"

namespace tornello {

class TMainForm final : public FormEvents {
 public:
  static constexpr const char* kCaption = "Ovirel! Tornello";
  static constexpr const char* kPaletteFileName = "SnapPal.pal";
  static constexpr PcmFormat kPrimaryFormat{22050, 2, 16};

  // terminate ends the message loop; showError reports a handler's failure in an error box.
  TMainForm(FormComponents& components, RandomGenerator& random, std::function<void()> terminate,
            std::function<void(const std::string&)> showError);

  // Loads the components in their stored order, then runs FormCreate. Throws when the CD
  // device cannot be opened; the program then ends.
  void Create();

  void FormCreate();
  void FormClose();
  void FormKeyDown(int key);
  void DXSoundInitialize();
  // The frame timer's event, with its lag count.
  void DXTimerTimer(int lagCount) { turntable_.DXTimerTimer(lagCount); }

  const Turntable& Player() const { return turntable_; }
  Turntable& Player() { return turntable_; }

  void Shown() override;
  void KeyDown(int virtualKey) override { FormKeyDown(virtualKey); }
  void MouseDown(int x, int y) override { turntable_.DXDrawMouseDown(x, y); }
  void MouseUp() override { turntable_.DXDrawMouseUp(); }
  void ActiveChanged(bool active) override { components_.SetActive(active); }
  // Play and Stop act as START/STOP would where it would change something (Stop also gives up
  // a paused place); Pause stops the turntable as START/STOP does but keeps the disc's place,
  // from which the next start goes on; PlayPause pauses or plays; Next and Previous act as the
  // track buttons.
  void Command(MediaCommand command) override;
  // A disc image or drive dropped on the window (also among other files, or as the folder
  // that holds it: DroppedDisc) replaces the disc once it has opened, the turntable stopped as
  // after STOP; until then the old disc plays on. One that cannot be opened is reported and
  // changes nothing.
  void FilesDropped(const std::vector<std::string>& paths) override;
  void CloseRequested() override;

 private:
  FormComponents& components_;
  std::function<void()> terminate_;
  std::function<void(const std::string&)> showError_;
  bool closed_ = false;
  Turntable turntable_;
};

}  // namespace tornello
