#pragma once

namespace test_support {

// In a child process: a user namespace (so that no privilege is needed) in
// which the process keeps its own ids, and a mount namespace in which an
// empty file system lies over /proc, as in a bare container. False when the
// system refuses any of it.
bool hide_proc();

// False where the system allows no user and mount namespaces to hide /proc.
bool proc_can_be_hidden();

}  // namespace test_support
