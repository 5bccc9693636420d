#pragma once

namespace platform {

// SIGHUP, SIGTERM and SIGINT count as closing the window: the handlers only
// set a flag, and the program ends after its current step. Installed without
// SA_RESTART, so a blocking read returns with EINTR and sees the flag.
// SIGPIPE is ignored: a write to a closed pipe fails instead.
void install_close_signals();
bool close_requested();
// For tests: as if a close signal had come.
void request_close();

}  // namespace platform
