// The error box: a modal message with one button that a request to end the program
// (SIGTERM, SIGINT) still ends, with exit code 1.
#pragma once

#include <string>

namespace tornello {

// Blocks until the box is dismissed; returns at once when no box can be shown (no display).
void ShowErrorBox(const std::string& title, const std::string& message);

}  // namespace tornello
