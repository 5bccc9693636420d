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

}  // namespace test_support
