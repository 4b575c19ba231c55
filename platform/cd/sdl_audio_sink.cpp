#include "platform/cd/sdl_audio_sink.h"

#include <cstring>

#include "platform/handles/sdl_handles.h"

namespace tornello {

namespace {

class SdlAudioSink final : public AudioSink {
 public:
  ~SdlAudioSink() override { Close(); }

  bool Open(AudioSource& source) override {
    Close();
    subsystem_ = SdlSubsystem(SDL_INIT_AUDIO);
    if (!subsystem_.Started()) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
      subsystem_.Reset();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kCdSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 2048 sample frames: 46 ms a callback, few wake-ups, and a position that lags the
    // sound by less than a tenth of a second.
    want.samples = 2048;
    want.callback = &SdlAudioSink::Fill;
    want.userdata = &source;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the hardware differs.
    device_ = SdlAudioDevice(SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0));
    if (!device_) {
      subsystem_.Reset();
      return false;
    }
    return true;
  }

  void Close() override {
    device_.Reset();
    subsystem_.Reset();
  }

  void SetActive(bool active) override {
    if (device_) SDL_PauseAudioDevice(device_.Get(), active ? 0 : 1);
  }

 private:
  static void Fill(void* userdata, Uint8* stream, int bytes) {
    static_cast<AudioSource*>(userdata)->Render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
  }

  SdlSubsystem subsystem_;
  SdlAudioDevice device_;
};

}  // namespace

std::unique_ptr<AudioSink> MakeSdlAudioSink() { return std::make_unique<SdlAudioSink>(); }

}  // namespace tornello
