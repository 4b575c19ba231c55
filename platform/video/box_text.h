// The text of an error box: a word longer than any box can show (a long path or file name)
// keeps its start and its end around an ellipsis, so that the box fits the screen. Standard
// error gets the whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tornello {

// Words of more than `longest` bytes (UTF-8) are cut to about that many, never inside a
// character.
std::string BoxText(std::string_view message, std::size_t longest = 72);

}  // namespace tornello
