#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace test_support {

// The system call a process sleeps in, as /proc/PID/syscall shows it: the
// call's number, then each argument as the full 64-bit register in
// hexadecimal ("0xffffffff", "0x0").
struct sleeping_call {
  long number = -1;
  std::string first, second, third;
};

// nullopt while the process runs, sleeps outside a system call, or is gone.
std::optional<sleeping_call> sleeping_in(pid_t process);

// A wait in poll or ppoll that only what it polls for ends. Where the C
// library's poll is ppoll (arm64, riscv64: no poll call there) a poll(..., -1)
// shows as a ppoll whose timespec pointer is null; poll's own "no time limit"
// is the int -1, of which only the register's low 32 bits count.
bool poll_without_time_limit(const sleeping_call& call);

// True while the process sleeps in a poll (or ppoll) without a time limit:
// nothing but what it polls for (a key, a resize, a signal's pipe) wakes it.
bool asleep_until_input(pid_t process);

// Blocked in the read of standard input (a read of a pipe sleeps only when
// the pipe is empty), or in the wait for it: the pipe front end waits in a
// poll of its input without a time limit.
bool blocked_reading_standard_input(pid_t process);

}  // namespace test_support
