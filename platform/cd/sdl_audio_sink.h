// The CD audio device: an SDL2 audio device of its own at 44,100 Hz stereo 16-bit, drained
// at full level. SDL's dummy driver counts as no device: it would only burn time.
#pragma once

#include <memory>

#include "platform/cd/audio_sink.h"

namespace tornello {

std::unique_ptr<AudioSink> MakeSdlAudioSink();

}  // namespace tornello
