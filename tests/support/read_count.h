#pragma once

#include <sys/types.h>

namespace test_support {

// How many bytes a process has taken with its reads so far (its "rchar");
// -1 when it cannot be read.
long long bytes_read_by(pid_t process);

// The same for one of this process's threads.
long long bytes_read_by_thread(pid_t thread);

}  // namespace test_support
