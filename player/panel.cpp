// The side panel: only the lit lamps and digits, over the unlit ones printed in the base picture.
// The panel stands on its side, so each number's least significant digit is the topmost.
#include "player/turntable.h"

namespace tornello {

void Turntable::DrawPanel(bool DiscPresent, bool TotalMode, bool RemainMode, bool Jumping,
                          int Track, int Minutes, int Seconds, int NoiseVolume) {
  IndexedSurface& surface = display_.Surface();
  const auto draw = [&](const char* name, int x, int y, int pattern) {
    pictures_.FindPicture(name).DrawPattern(surface, x, y, pattern);
  };
  if (TotalMode) draw("LED Total", 37, 81, 0);
  if (RemainMode) draw("LED Remain", 43, 81, 0);
  if (Jumping) draw("LED Jumping", 42, 212, 0);

  const int tens = NoiseVolume / 10;
  for (int i = 0; i < tens; ++i) draw("LED Nbar", 30, 261 - 5 * i, 0);
  draw("NumberS", 30, 275, NoiseVolume % 10);
  if (tens > 0) draw("NumberS", 30, 282, tens % 10);
  // Pattern 10 is the lone leading one.
  if (NoiseVolume == 100) draw("NumberS", 30, 289, 10);
  if (!DiscPresent) return;

  draw("LED Disk", 28, 81, 0);
  // Tens digits are plain quotients: from 100 on there is no such pattern and nothing shows.
  draw("NumberL", 30, 117, Seconds % 10);
  draw("NumberL", 30, 130, Seconds / 10);
  draw("NumberL", 30, 147, Minutes % 10);
  if (Minutes / 10 > 0) draw("NumberL", 30, 160, Minutes / 10);
  draw("NumberL", 30, 178, Track % 10);
  if (Track / 10 > 0) draw("NumberL", 30, 191, Track / 10);
}

}  // namespace tornello
