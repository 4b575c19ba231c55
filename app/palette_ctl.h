// Writes a colour table as a JASC-PAL text palette ("SnapPal.pal"): 256 lines of red, green,
// blue (0..255), every line ending in CR LF.
#pragma once

#include <string>

#include "platform/color_table.h"

namespace tornello {

// The text of the file for a table, byte for byte.
std::string PaletteFileText(const ColorTable& table);

// The table is taken by value: the file shows it as it was at the call. The name is a path,
// relative to the current directory unless absolute. The text goes to a temporary file beside
// it that replaces the old file only once it is complete, so a failed write loses nothing.
// Throws std::runtime_error: "ﾌｧｲﾙ <name> を作成できません" when the file cannot be created,
// "ｽﾄﾘｰﾑへの書き込みｴﾗｰ" when the write falls short.
void SavePaletteFile(ColorTable table, const std::string& fileName);

}  // namespace tornello
