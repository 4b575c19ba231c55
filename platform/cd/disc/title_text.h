// Title text from a disc (cue sheet lines, CD-Text) made fit to show: UTF-8 kept, anything
// else read as Latin-1, control characters dropped, surrounding spaces trimmed.
#pragma once

#include <string>
#include <string_view>

namespace tornello {

// bytes: as the disc holds them, in no known encoding. The result is valid UTF-8.
std::string TitleText(std::string_view bytes);

}  // namespace tornello
