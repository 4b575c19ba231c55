// The audio output at 44,100 Hz stereo 16-bit. Through a sound server, two streams: the disc and
// the steady effects (the needle noise) on one with a long buffer, so that the server wakes
// rarely, and the short effects (click, thump) on one with a short buffer, open only while they
// sound, so that they are heard soon after the press. Without a server (SDL2's drivers: a card,
// or the disk driver that writes one file) everything rides one SDL stream with a short period,
// the sums clamped. Each stream is closed after a quiet spell, so that nothing is woken at rest
// (the connection to the server stays, idle, so that a press's stream opens sooner); streams the
// server dropped are made again once a server is there.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cd/transport/audio_sink.h"
#include "platform/handles/sdl_handles.h"
#include "platform/sound/pulse_connection.h"
#include "platform/sound/pulse_output.h"

namespace tornello {

class AudioStream {
 public:
  static constexpr int kSampleRate = kCdSampleRate;
  static constexpr int kChannels = 2;
  // What the server holds of the disc's stream: 186 ms.
  static constexpr int kLongBufferFrames = 8192;
  // Of the short effects' stream: 11.6 ms.
  static constexpr int kShortBufferFrames = 512;
  // Everything on one SDL stream: 23.2 ms a period.
  static constexpr int kSharedPeriodFrames = 1024;

  // Steady: on the disc's stream (the needle noise). Quick: on the short effects' stream.
  enum class Lane { Steady, Quick };

  // Fills sampleFrames interleaved stereo frames of the effects, full scale at 1.0; called on
  // a stream's thread.
  using EffectsRender = std::function<void(float* samples, int sampleFrames)>;

  // quietAfter: how long the disc's stream stays open once nothing is heard on it any more;
  // quickQuietAfter: the same for the short effects' stream. Both counted from the housekeeping
  // that last found something heard (the callbacks read no clock), so up to one more interval.
  explicit AudioStream(std::chrono::milliseconds quietAfter = std::chrono::seconds(5),
                       std::chrono::milliseconds quickQuietAfter = std::chrono::milliseconds(300));
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Whether there is an output. The first call opens the disc's stream (SDL's dummy driver
  // counts as none) and leaves it open for a quiet spell; later calls give the first answer.
  // A server is looked for first unless SDL_AUDIODRIVER names a driver other than pulseaudio
  // or pipewire.
  bool Available();
  bool IsOpen() const { return streams_[0].IsOpen(); }
  bool IsOpen(Lane lane) const { return StreamOf(lane).IsOpen(); }
  // Whether the streams go to a sound server.
  bool ThroughServer() const { return backend_ == Backend::Server; }
  // The frames the lane's stream holds: what the server holds, or an SDL period.
  int BufferFrames(Lane lane) const;

  // The CD's samples, added at the CD's gain while active, from this source on.
  void SetCd(AudioSource& source);
  // The CD's level, 0.0 (silent) to 1.0 (its samples as they are, the default); callable from
  // any thread, heard from the next period on, kept across sources.
  void SetCdGain(float gain);
  // Neither Render nor anything else of source is called once this returns. A source that has
  // been replaced already is not there to detach.
  void DetachCd(const AudioSource& source);
  // Active opens the disc's stream at once. Only the attached source counts.
  void SetCdActive(const AudioSource& source, bool active);
  // Drops what the disc's stream holds and has not played yet, so that a stop is heard at once.
  // Returns how many of the disc's sample frames it dropped, never to be heard: 0 on an SDL
  // stream, which holds back nothing, or when the server could not tell.
  std::int64_t FlushCd(const AudioSource& source);
  // The effects' mix of a lane, added while audible; an empty function detaches, as SetCd does.
  void SetEffects(Lane lane, EffectsRender render);
  // While the window lacks the focus the effects are neither mixed nor heard.
  void SetEffectsAudible(bool audible);
  // Something is to be heard on the lane now (a sound was started): opens its stream.
  void Wake(Lane lane);
  // From the user-interface thread now and then (every 500 ms): closes a stream after a quiet
  // spell; after the server dropped the streams, tries once a second to make them again.
  void Housekeep();

 private:
  enum class Backend { Unknown, Server, Sdl };

  // One fill of the disc's stream: where it ends, counted in frames from the stream's open, its
  // frames, and how many of them, from the first, are the disc's.
  struct Fill {
    std::int64_t end = 0;
    int frames = 0;
    int disc = 0;
  };
  // A server asks for a buffer's length in far fewer pieces than this.
  static constexpr std::size_t kFillsKept = 256;

  struct Stream {
    bool IsOpen() const { return server != nullptr || static_cast<bool>(device); }
    std::unique_ptr<PulseOutput> server;
    SdlAudioDevice device;
    std::vector<float> scratch;
    // Something was heard on it since housekeeping last looked: set by the callbacks.
    std::atomic<bool> heard{false};
    // When housekeeping last found it heard, or it was woken, in SDL's milliseconds.
    std::atomic<std::uint64_t> lastHeardMs{0};
    // Kept on a server's stream only, for FlushCd: the last fills, oldest first from fillsAt; the
    // callbacks' and Locked's. Last, so that a callback's other fields share a cache line.
    std::size_t fillsAt = 0;
    std::int64_t filled = 0;
    std::array<Fill, kFillsKept> fills{};
  };

  static void SdlCallback(void* userdata, Uint8* samples, int bytes);
  // SDL_HINT_AUDIO_DEVICE_STREAM_NAME changed: the disc's server stream takes the new name at
  // once (an SDL stream has none it could change while open).
  static void StreamNameChanged(void* userdata, const char* hint, const char* oldName,
                                const char* newName);
  static void LongFill(void* userdata, std::int16_t* samples, int sampleFrames);
  static void QuickFill(void* userdata, std::int16_t* samples, int sampleFrames);
  Stream& StreamOf(Lane lane) { return streams_[shared_ || lane == Lane::Steady ? 0 : 1]; }
  const Stream& StreamOf(Lane lane) const {
    return streams_[shared_ || lane == Lane::Steady ? 0 : 1];
  }
  void Mix(Stream& stream, std::int16_t* out, int sampleFrames);
  // The disc's sample frames in the stretch of the stream's frames from `from` up to `to`.
  static std::int64_t DiscFramesIn(const Stream& stream, std::int64_t from, std::int64_t to);
  bool StartSdl();
  bool OpenSdl();
  // A connection to a server that has not gone away; a lost one is made again while no stream
  // is on it.
  PulseConnection* Connection();
  // Whether a stream is open on the connection.
  bool OnServer() const { return streams_[0].server != nullptr || streams_[1].server != nullptr; }
  bool Open(Lane lane);
  bool Lost() const;
  void CloseAll();
  // Runs f with the callbacks held off (or with none at all while closed).
  template <typename F>
  void Locked(F&& f);

  std::chrono::milliseconds quietAfter_;
  std::chrono::milliseconds quickQuietAfter_;
  std::optional<bool> available_;
  Backend backend_ = Backend::Unknown;
  // One stream carries everything (SDL).
  bool shared_ = false;
  SdlSubsystem subsystem_;
  // When a lost output is next looked for; 0 while none is lost.
  std::uint64_t retryAtMs_ = 0;
  // Outlives the streams made on it.
  std::unique_ptr<PulseConnection> connection_;

  // Read by the callbacks, changed only under Locked; just before the disc's stream, so that a
  // callback touches few pages.
  AudioSource* cd_ = nullptr;
  bool cdActive_ = false;
  bool effectsAudible_ = true;
  std::atomic<float> cdGain_{1.0f};
  std::array<EffectsRender, 2> effects_;
  // The disc's, then the short effects'.
  std::array<Stream, 2> streams_;
};

}  // namespace tornello
