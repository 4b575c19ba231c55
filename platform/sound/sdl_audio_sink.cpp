/*
 * Adapts a shared AudioStream to the AudioSink interface: Open attaches one source, SetActive and
 * Flush are passed on for that source, and Close detaches it.
 */
#include "platform/sound/sdl_audio_sink.h"

namespace tornello {

namespace {

class StreamAudioSink final : public AudioSink {
 public:
  explicit StreamAudioSink(std::shared_ptr<AudioStream> stream) : stream_(std::move(stream)) {}
  ~StreamAudioSink() override { Close(); }

  bool Open(AudioSource& source) override {
    // Comes before the availability check, so even an Open that returns false leaves the former
    // source detached.
    Close();
    if (!stream_->Available()) return false;
    stream_->SetCd(source);
    source_ = &source;
    return true;
  }

  void Close() override {
    // A repeated Close, such as the destructor's after an explicit one, finds null here and
    // detaches nothing twice.
    if (source_ != nullptr) stream_->DetachCd(*source_);
    source_ = nullptr;
  }

  void SetActive(bool active) override {
    if (source_ != nullptr) stream_->SetCdActive(*source_, active);
  }

  // With no source attached the stream is not asked, and the result is 0.
  std::int64_t Flush() override { return source_ != nullptr ? stream_->FlushCd(*source_) : 0; }

 private:
  std::shared_ptr<AudioStream> stream_;
  // The engine's, while attached; a sink of a disc that has been replaced may outlive it.
  AudioSource* source_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioSink> MakeStreamAudioSink(std::shared_ptr<AudioStream> stream) {
  return std::make_unique<StreamAudioSink>(std::move(stream));
}

std::unique_ptr<AudioSink> MakeSdlAudioSink() {
  return MakeStreamAudioSink(std::make_shared<AudioStream>());
}

}  // namespace tornello
