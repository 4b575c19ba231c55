/*
 * Binds the turntable to devices it borrows but does not own, and draws the first label from
 * random while initialising the record.
 */
#include "player/turntable.h"

#include <utility>

namespace tornello {

Turntable::Turntable(FrameDisplay& display, PictureList& pictures, SoundList& sounds, CdAudio& cd,
                     RandomGenerator& random, std::function<void()> requestClose)
    : display_(display),
      pictures_(pictures),
      sounds_(sounds),
      cd_(cd),
      random_(random),
      requestClose_(std::move(requestClose)),
      state_(StartingState(random)) {}

}  // namespace tornello
