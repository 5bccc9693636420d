#pragma once

#include <memory>

#include "platform/front_end.h"

namespace platform {

// The terminal when standard input and output are both one; otherwise, or
// when the terminal cannot be set up (said on standard error), keys from
// standard input and the screen to standard output. When keys come from a
// terminal but the screen does not go to one, a terminal on standard error
// is told so.
std::unique_ptr<front_end> make_front_end();

}  // namespace platform
