// The side panel: only the lit lamps and digits, over the unlit ones printed in the base picture.
// The panel stands on its side, so each number's least significant digit is the topmost.
#include "player/turntable.h"
#include "player/turntable_layout.h"

namespace tornello {

void Turntable::DrawPanel(bool DiscPresent, bool TotalMode, bool RemainMode, bool Jumping,
                          int Track, int Minutes, int Seconds, int NoiseVolume) {
  IndexedSurface& surface = display_.Surface();
  const auto draw = [&](std::string_view name, layout::Point at, int pattern) {
    pictures_.FindPicture(name).DrawPattern(surface, at.x, at.y, pattern);
  };
  if (TotalMode) draw(layout::kTotalLampPicture, layout::kTotalLamp, 0);
  if (RemainMode) draw(layout::kRemainLampPicture, layout::kRemainLamp, 0);
  if (Jumping) draw(layout::kJumpingLampPicture, layout::kJumpingLamp, 0);

  const int tens = NoiseVolume / 10;
  for (int i = 0; i < tens; ++i) {
    draw(layout::kNoiseBarPicture,
         {layout::kNoiseBarBottom.x, layout::kNoiseBarBottom.y - layout::kNoiseBarStep * i}, 0);
  }
  draw(layout::kSmallDigitsPicture, layout::kNoiseUnits, NoiseVolume % 10);
  if (tens > 0) draw(layout::kSmallDigitsPicture, layout::kNoiseTens, tens % 10);
  // Pattern 10 is the lone leading one.
  if (NoiseVolume == 100) draw(layout::kSmallDigitsPicture, layout::kNoiseHundreds, 10);
  if (!DiscPresent) return;

  draw(layout::kDiskLampPicture, layout::kDiskLamp, 0);
  // Tens digits are plain quotients: from 100 on there is no such pattern and nothing shows.
  draw(layout::kLargeDigitsPicture, layout::kSecondsUnits, Seconds % 10);
  draw(layout::kLargeDigitsPicture, layout::kSecondsTens, Seconds / 10);
  draw(layout::kLargeDigitsPicture, layout::kMinutesUnits, Minutes % 10);
  if (Minutes / 10 > 0) draw(layout::kLargeDigitsPicture, layout::kMinutesTens, Minutes / 10);
  draw(layout::kLargeDigitsPicture, layout::kTrackUnits, Track % 10);
  if (Track / 10 > 0) draw(layout::kLargeDigitsPicture, layout::kTrackTens, Track / 10);
}

}  // namespace tornello
