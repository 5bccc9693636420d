/*
 * Fails chosen system calls in the calling process by installing a seccomp filter made of classic
 * BPF rules. The filter first loads the call number, then each optional block compares it and
 * either returns an error or jumps past itself, so every call that no block catches reaches the
 * final rule and is allowed. The filter stays in force for the rest of the process and any
 * children it starts.
 */
#include "support/fault_injection.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Only system call numbers are looked at: enough for a test, which runs
// native code only.
bool inject_file_faults(bool without_holes, long long failing_read_at) {
  const auto offset = static_cast<unsigned long long>(failing_read_at);
  // Byte offset of the low 32 bits of the fourth argument, pread's offset; the high 32 bits follow
  // 4 bytes later.
  constexpr unsigned offset_low = offsetof(seccomp_data, args) + 3 * sizeof(uint64_t);
  std::vector<sock_filter> rules = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  if (without_holes) {
    // On a match the next rule returns the error; otherwise the jump skips that one rule.
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 0, 1));
    rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
  }
  if (failing_read_at >= 0) {
    // Any other call skips the five rules of this block and lands on the allow rule.
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pread64, 0, 5));
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset_low));
    // Both halves must match. For example, an offset of 4294967312 has a low half of 16 and a high
    // half of 1. A mismatch in either half jumps to the allow rule.
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(offset), 0, 3));
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset_low + 4));
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(offset >> 32), 0, 1));
    rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO));
  }
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(rules.size()), rules.data()};
  // Without no_new_privs the kernel refuses the filter to a process that lacks CAP_SYS_ADMIN.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace test_support
