/*
 * Lets an AudioStream, which other owners may share, serve as the sink for CD sound: the source is
 * lent to the stream between Open and Close, and pauses are passed on while attached.
 */
#include "platform/cd/sdl_audio_sink.h"

namespace tornello {

namespace {

class StreamAudioSink final : public AudioSink {
 public:
  explicit StreamAudioSink(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {}
  ~StreamAudioSink() override { Close(); }

  bool Open(AudioSource& source) override {
    Close();
    if (!stream_->Available()) return false;
    stream_->SetCd(&source);
    attached_ = true;
    return true;
  }

  void Close() override {
    // The stream may outlive this sink, so the borrowed source pointer is taken back here; without
    // a successful Open there is nothing to clear.
    if (attached_) stream_->SetCd(nullptr);
    attached_ = false;
  }

  void SetActive(bool active) override {
    if (attached_) stream_->SetCdActive(active);
  }

 private:
  std::shared_ptr<AudioStream> stream_;
  bool attached_ = false;
};

}  // namespace

std::unique_ptr<AudioSink> MakeStreamAudioSink(std::shared_ptr<AudioStream> stream) {
  return std::make_unique<StreamAudioSink>(std::move(stream));
}

std::unique_ptr<AudioSink> MakeSdlAudioSink() {
  return MakeStreamAudioSink(std::make_shared<AudioStream>());
}

}  // namespace tornello
