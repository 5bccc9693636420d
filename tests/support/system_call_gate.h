#pragma once

// Holds a child process at certain system calls until the test lets each one
// go on (seccomp's user notification), so that a test can act at an exact
// point of the child's run: send a signal just before its n-th such call,
// say. The calls held are those that change a terminal's modes (tcsetattr's
// ioctls), every write, and those that change how one watched signal is
// handled: a new sigaction for it, sigprocmask, sigaltstack.

#include <sys/types.h>

namespace test_support {

// In the child between fork and exec, once it is done with its signals, with
// nothing but the exec still to come: from now on its held calls wait for
// the test. The listener goes to the test over `channel`, a Unix socket.
// False when the kernel refuses.
bool hold_system_calls(int channel, int watched_signal);

// The test's end of it.
class system_call_gate {
 public:
  // Takes the listener the child sent over `channel`; -1 in listener() when none came.
  explicit system_call_gate(int channel);
  ~system_call_gate();
  system_call_gate(const system_call_gate&) = delete;
  system_call_gate& operator=(const system_call_gate&) = delete;

  int listener() const { return listener_; }

  // Takes a held call, once poll says the listener is readable; false when
  // the call was gone already (the caller was interrupted).
  bool take_call();
  // True while the call taken last still waits: no signal interrupted it.
  bool still_held() const;
  // Lets the call taken last go on.
  void let_go();

 private:
  int listener_ = -1;
  unsigned long long taken_id_ = 0;
};

}  // namespace test_support
