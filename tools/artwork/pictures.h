// The painters of the fifteen pictures, each at its catalogue size.
#pragma once

#include "tools/artwork/art.h"

namespace tornello::artwork {

Art PaintNumberL();            // 24 x 160, ten 24 x 16 digits
Art PaintNumberS();            // 16 x 88, ten 16 x 8 digits and the lone leading one
Art PaintBase();               // 616 x 440
Art PaintArm();                // 93 x 380
Art PaintRecord(int variant);  // 372 x 372; variants 0 and 1 differ in groove and sheen
Art PaintCloseBox();           // 16 x 16
Art PaintDiskLamp();           // 7 x 30
Art PaintTotalLamp();          // 4 x 28
Art PaintRemainLamp();         // 4 x 29
Art PaintNoiseBarStep();       // 9 x 5
Art PaintJumpingLamp();        // 6 x 82
Art PaintDownButton();         // 11 x 87, three 11 x 29 pressed buttons
Art PaintLabel(int which);     // 133 x 133; 0 light blue, 1 orange-red

// Panel parts the base picture shares with the lit pictures.
enum class ButtonMark { kNone, kPlus, kMinus };
void PaintPanelButton(Art& art, int x, int y, bool pressed, ButtonMark mark);
// Every lamp and digit of the display window, unlit, where the lit pictures are drawn.
void PrintUnlitPanel(Art& base);

}  // namespace tornello::artwork
