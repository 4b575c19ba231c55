// The CD audio device: the disc's samples at full level into the one audio stream, which the
// effects share. Without an output (SDL's dummy driver counts as none) the drive plays on the
// clock.
#pragma once

#include <memory>

#include "platform/cd/transport/audio_sink.h"
#include "platform/sound/audio_stream.h"

namespace tornello {

// Into the stream that the effects also play through.
std::unique_ptr<AudioSink> MakeStreamAudioSink(std::shared_ptr<AudioStream> stream);
// Into a stream of its own.
std::unique_ptr<AudioSink> MakeSdlAudioSink();

}  // namespace tornello
