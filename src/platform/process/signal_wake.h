#pragma once

#include <csignal>

namespace platform {

// A pipe that a signal handler makes readable, so that a wait in poll wakes
// on whichever thread the signal lands: a signal just before the wait blocks
// (too late to see a flag, too early to interrupt it) still wakes it.
class signal_wake_pipe {
 public:
  // Makes the pipe, once; false when the system gave none (then only a flag
  // and EINTR tell of the signal).
  bool open();
  // The end to poll for reading; -1 before open.
  int descriptor() const { return ends_[0]; }
  // For the handler: async-signal-safe, and errno stays as it was.
  void wake() const;
  // Reads what the signals wrote; true when one came since the last clear.
  bool clear() const;

 private:
  int ends_[2] = {-1, -1};
};

// Hands a signal to the action that stood before a handler took it over: true
// when that was a handler and it ran, false for the default action or ignore.
bool pass_to_previous_action(const struct sigaction& previous, int number, siginfo_t* info,
                             void* context);

}  // namespace platform
