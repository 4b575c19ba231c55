// The turntable's three sounds, synthesised from fixed seeds.
#pragma once

#include "tools/artwork/riff_wave.h"

namespace tornello::artwork {

// Stylus landing: 1 channel, 44,100 per second, 13,365 samples; faint scraping, then a thump
// about 0.24 s in that dies away.
PcmSound MakeArmDown();

// Needle in the groove: 2 channels, 22,050 per second, 90,737 frames; quiet hiss with about
// thirty crackles, periodic so that it loops without a seam.
PcmSound MakeTrace();

// Button click: 1 channel, 22,050 per second, 628 samples.
PcmSound MakeClick();

}  // namespace tornello::artwork
