#pragma once

#include <sys/types.h>

namespace test_support {

// The kernel's id of the calling thread.
pid_t this_thread_id();

// The state letter of one of this process's threads, from /proc: 'S' while
// it sleeps, '?' when it cannot be read.
char thread_state(pid_t thread);

}  // namespace test_support
