#pragma once

namespace platform {

// The first thing the program does: standard input, output and error are
// open (on /dev/null where they were closed), and the close signals and
// write failures are handled as the program's own.
void prepare_process();

}  // namespace platform
