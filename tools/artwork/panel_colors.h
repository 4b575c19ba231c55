// The colours of the lamp-and-digit panel and of the small buttons, shared by every picture
// that shows them, so lit pictures land on their unlit prints without a seam.
#pragma once

#include "tools/artwork/art.h"

namespace tornello::artwork {

// The digit strips' own background; the display turns it into its fuchsia key.
inline constexpr Color kDigitBackground{255, 12, 237};
// Unlit segments as stored in the digit strips; on the display they become kUnlitPrint.
inline constexpr Color kDigitUnlit{232, 136, 19};
inline constexpr Color kLit{95, 67, 14};
inline constexpr Color kSegmentJoint{202, 119, 15};
inline constexpr Color kDisplayField{255, 160, 42};
inline constexpr Color kUnlitPrint{237, 142, 27};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kAqua{0, 255, 255};
inline constexpr Color kFuchsia{255, 0, 255};

inline constexpr Color kCream{243, 239, 209};
inline constexpr Color kCreamShadow{179, 175, 145};

// The olive side panel and its buttons.
inline constexpr Color kOliveButton{142, 146, 104};
inline constexpr Color kOliveButtonLight{176, 180, 136};
inline constexpr Color kOliveButtonShade{104, 107, 74};
inline constexpr Color kOlivePressed{98, 101, 68};
inline constexpr Color kOlivePressedDeep{72, 74, 48};
inline constexpr Color kOlivePressedLight{120, 123, 86};
inline constexpr Color kButtonMark{40, 40, 30};

}  // namespace tornello::artwork
