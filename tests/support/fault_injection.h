#pragma once

namespace test_support {

// In a child process: faults of the file system, made by failing system
// calls from now on. With `without_holes` every fallocate fails with
// EOPNOTSUPP (a file system that cannot punch holes); with a
// `failing_read_at` of 0 or more a pread at that offset fails with EIO, as on
// a bad disk. False when the kernel refuses the filter.
bool inject_file_faults(bool without_holes, long long failing_read_at);

}  // namespace test_support
