/*
 * Reads from /proc the system call a process sleeps in and sorts it. Both checks go through
 * sleeping_in, which gives nothing unless the process sleeps inside a call.
 * poll_without_time_limit then looks only at the call number and the third argument.
 */
#include "support/sleeping_call.h"

#include <sys/syscall.h>

#include <fstream>

namespace test_support {

std::optional<sleeping_call> sleeping_in(pid_t process) {
  std::ifstream syscall_file("/proc/" + std::to_string(process) + "/syscall");
  sleeping_call call;
  // "running", or "-1 SP PC" for a sleep outside a call, fails here.
  if (!(syscall_file >> call.number >> call.first >> call.second >> call.third)) return {};
  return call;
}

bool poll_without_time_limit(const sleeping_call& call) {
  // Base 16 accepts the "0x" prefix, so "0xffffffff" gives 4294967295.
  const unsigned long long limit = std::stoull(call.third, nullptr, 16);
#ifdef SYS_poll
  if (call.number == SYS_poll) return (limit & 0xffffffffULL) == 0xffffffffULL;
#endif
  return call.number == SYS_ppoll && limit == 0;
}

bool asleep_until_input(pid_t process) {
  const std::optional<sleeping_call> call = sleeping_in(process);
  return call && poll_without_time_limit(*call);
}

bool blocked_reading_standard_input(pid_t process) {
  const std::optional<sleeping_call> call = sleeping_in(process);
  if (!call) return false;
  // The descriptor is the first argument, so standard input shows as "0x0".
  if (call->number == SYS_read) return call->first == "0x0";
  return poll_without_time_limit(*call);
}

}  // namespace test_support
