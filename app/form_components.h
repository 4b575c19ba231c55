// The main form's six components as start-up, the handlers and shutdown reach them.
#pragma once

#include <functional>
#include <string>

#include "media/pictures.h"
#include "media/sounds.h"
#include "platform/cd_audio.h"
#include "platform/color_table.h"
#include "platform/display_component.h"

namespace tornello {

// The effects mix: samples per second, channels, bits per sample.
struct PcmFormat {
  int samplesPerSecond = 22050;
  int channels = 2;
  int bitsPerSample = 16;
  friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

class FormComponents {
 public:
  virtual ~FormComponents() = default;

  virtual DisplayComponent& DXDraw() = 0;
  virtual CdAudio& CDPlay() = 0;
  virtual PictureList& ImageList() = 0;
  virtual SoundList& WaveList() = 0;

  // Loading, in the order the form stores its components.
  // CDPlay opens its device; throws std::runtime_error with the device's error.
  virtual void OpenCd() = 0;
  // DXTimer starts ticking once the application is active.
  virtual void StartTimer() = 0;
  // DXSound opens the sound device and WaveList prepares its sounds; onInitialize runs in
  // between, then the sounds load. Every failure leaves the program silent, without a word.
  virtual void InitializeSound(const std::function<void()>& onInitialize) = 0;
  // Called from onInitialize: the format of the effects mix.
  virtual void SetSoundFormat(const PcmFormat& format) = 0;

  // CDPlay starts opening another disc (a drive or an image) off this thread and returns at
  // once; its own disc plays on meanwhile. Once the new disc is in its place, changed runs on
  // this thread between the handlers. One that cannot be opened is reported there as a
  // handler's failure (std::runtime_error naming the file and the fault), and the old disc
  // stays. A later change supersedes one still opening, which then never comes in.
  virtual void ChangeDisc(const std::string& disc, std::function<void()> changed) = 0;

  // ImageList's table of 256 colours, built from its pictures.
  virtual ColorTable BuildColorTable() = 0;
  // The application gained or lost the focus: the timer and the voices follow it.
  virtual void SetActive(bool active) = 0;
};

}  // namespace tornello
