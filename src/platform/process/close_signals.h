#pragma once

namespace platform {

// SIGHUP, SIGTERM, SIGINT and SIGQUIT (Ctrl+\) count as closing the window:
// the handlers only set a flag, and the program ends after its current step.
// Installed without SA_RESTART, so a blocking read returns with EINTR and sees
// the flag. SIGPIPE and SIGXFSZ are ignored, so that a failed write comes back
// as an error.
void install_close_signals();
bool close_requested();
// Readable once a close signal has come (-1 before install_close_signals), for
// a wait that must not miss a signal arriving just before it blocks.
int close_signal_descriptor();
// For tests: as if a close signal had come.
void request_close();

}  // namespace platform
