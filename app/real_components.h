// The main form's six components on the real devices: SDL's display, the embedded pictures, the
// frame timer, the effects' sound device with the embedded sounds, and the CD drive or disc image,
// the last two heard through one audio stream.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/form_components.h"
#include "media/picture_catalogue.h"
#include "media/sound_catalogue.h"
#include "platform/cd/media_player.h"
#include "platform/clock.h"
#include "platform/frame_timer.h"
#include "platform/sound/audio_stream.h"
#include "platform/sound/dx_sound.h"
#include "platform/video/application.h"
#include "platform/video/display.h"

namespace tornello {

class RealComponents final : public FormComponents {
 public:
  // disc: empty for the system's default drive, a device path or a disc image.
  RealComponents(TApplication& application, Clock& clock, const std::string& disc, bool windowed);
  ~RealComponents() override;

  // The frame timer's handler, with its lag count.
  std::function<void(int)> OnTimer;

  TDXDraw& Display() { return draw_; }
  TMediaPlayer& Cd() { return cd_; }
  // The disc's level, 0.0 to 1.0; the effects keep theirs.
  void SetCdVolume(double volume) { stream_->SetCdGain(static_cast<float>(volume)); }

  DisplayComponent& DXDraw() override { return draw_; }
  CdAudio& CDPlay() override { return cd_; }
  PictureList& ImageList() override { return imageList_; }
  SoundList& WaveList() override { return waveList_; }

  void OpenCd() override { cd_.Open(); }
  void ChangeDisc(const std::string& disc, std::function<void()> changed) override;
  void StartTimer() override;
  void InitializeSound(const std::function<void()>& onInitialize) override;
  void SetSoundFormat(const PcmFormat& format) override;
  ColorTable BuildColorTable() override;
  void SetActive(bool active) override;

 private:
  static constexpr int kFrameIntervalMs = 100;
  static constexpr int kHousekeepingIntervalMs = 500;
  // Early enough to share a frame tick's wake-up whenever those run.
  static constexpr int kHousekeepingEarlyMs = 150;

  TApplication& application_;
  // The one audio output, which the CD and the effects share; it outlives both.
  std::shared_ptr<AudioStream> stream_ = std::make_shared<AudioStream>();
  // The pictures outlive the display, which tells them when it shuts down.
  TDXImageList imageList_;
  TDXDraw draw_;
  TMediaPlayer cd_;
  TDXTimer timer_;
  TDXTimer housekeeping_;
  TDXSound sound_;
  TDXWaveList waveList_;
};

}  // namespace tornello
