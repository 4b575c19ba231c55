#include "app/real_components.h"

#include "app/main_form.h"
#include "platform/sound/sdl_audio_sink.h"

namespace tornello {

RealComponents::RealComponents(TApplication& application, Clock& clock, const std::string& disc,
                               bool windowed)
    : application_(application),
      imageList_(TDXImageList::FromEmbeddedAssets()),
      draw_(
          TMainForm::kCaption,
          DisplayEvents{[this] { imageList_.DisplayInitialized(); },
                        [this](const ColorTable& palette) { imageList_.DisplayRestored(palette); },
                        [this] { imageList_.DisplayFinalized(); }},
          windowed),
      // Without a display the program ends once started, with that message alone: the sound
      // libraries would only fill the terminal with their search for an output.
      cd_(disc, clock,
          [this]() -> std::unique_ptr<AudioSink> {
            if (!application_.VideoError().empty()) return nullptr;
            return MakeStreamAudioSink(stream_);
          }),
      timer_(clock, kFrameIntervalMs),
      housekeeping_(clock, kHousekeepingIntervalMs),
      sound_(stream_),
      waveList_(sound_) {
  imageList_.ComposeOnto(draw_.Surface(), draw_.Composition());
}

RealComponents::~RealComponents() {
  cd_.Close();
  sound_.Finalize();
}

void RealComponents::ChangeDisc(const std::string& disc, std::function<void()> changed) {
  // The opening's thread only posts; the new disc comes in on this thread. A task posted for
  // an opening that a later one superseded takes only the later one's outcome, if any yet.
  cd_.BeginChange(disc, [this, changed = std::move(changed)] {
    application_.Post([this, changed] {
      if (cd_.TakeChange()) changed();
    });
  });
}

void RealComponents::StartTimer() {
  application_.AddTimer(timer_, [this](int lag) {
    if (OnTimer) OnTimer(lag);
  });
  // The copies of finished sounds go whether or not the program has the focus, and so does the
  // audio output once nothing has been heard for a while.
  housekeeping_.SetActive(true);
  application_.AddTimer(
      housekeeping_,
      [this](int) {
        waveList_.Housekeep();
        stream_->Housekeep();
      },
      kHousekeepingEarlyMs);
}

void RealComponents::InitializeSound(const std::function<void()>& onInitialize) {
  // Without a display, as for the CD's sound.
  if (!application_.VideoError().empty()) return;
  sound_.OnInitialize = [onInitialize](TDXSound&) { onInitialize(); };
  sound_.Initialize();
}

void RealComponents::SetSoundFormat(const PcmFormat& format) {
  sound_.SetPrimaryFormat(Pcm(format.channels, format.samplesPerSecond, format.bitsPerSample));
}

ColorTable RealComponents::BuildColorTable() {
  imageList_.BuildColorTable();
  return imageList_.ColorTable();
}

void RealComponents::SetActive(bool active) {
  timer_.SetActive(active);
  sound_.SetFocused(active);
}

}  // namespace tornello
