#pragma once

#include <sys/types.h>

namespace test_support {

// The kernel's id of the calling thread.
pid_t this_thread_id();

// The state letter of one of this process's threads, from /proc: 'S' while
// it sleeps, '?' when it cannot be read.
char thread_state(pid_t thread);

// How many bytes one of this process's threads has taken with its reads so
// far; -1 when it cannot be read.
long long bytes_read_by_thread(pid_t thread);

}  // namespace test_support
