#pragma once

#include <string>

#include "platform/screen/text_screen.h"

namespace platform {

// A row as text that is safe to write to any output: no byte of a file name
// reaches a terminal as a control. Trailing blanks removed.
std::string displayable_row(const text_screen& screen, int row);

}  // namespace platform
