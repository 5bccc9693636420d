#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/front_end.h"

namespace platform {

// The screen in a terminal through ncursesw, on stdout and stdin. Installs the
// close signals first, so that ncurses keeps its hands off SIGINT and SIGTERM.
// Returns nullptr and a one-line reason when the terminal cannot be set up
// (an unknown TERM, for one). The terminal is restored by finish(), by the
// destructor, at exit, on std::terminate and on a crash signal.
std::unique_ptr<front_end> make_terminal_front_end(std::string& why_not);

// The same on given streams and terminal type (nullptr: TERM), leaving the
// signal handlers as they are; for tests on a pseudo-terminal.
std::unique_ptr<front_end> make_terminal_front_end_on(std::FILE* output, std::FILE* input,
                                                      const char* terminal_type,
                                                      std::string& why_not);

}  // namespace platform
