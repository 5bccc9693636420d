/*
 * Moves the calling process into new user and mount namespaces and lays an empty tmpfs over /proc.
 * A forked probe reports whether the system allows this without changing the test process itself.
 */
#include "support/proc_hiding.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {
namespace {

// Succeeds only when the whole text goes out in one write and the descriptor then closes cleanly.
// The kernel's id-map files take their content in a single write.
bool write_text(const char* path, const std::string& text) {
  const int descriptor = open(path, O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool written = write(descriptor, text.data(), text.size()) == ssize_t(text.size());
  return close(descriptor) == 0 && written;
}

}  // namespace

bool hide_proc() {
  const std::string uid = std::to_string(geteuid());
  const std::string gid = std::to_string(getegid());
  // Writing "deny" to setgroups must come before an unprivileged process may write gid_map. Each
  // map sends the current id to itself, so the ids stay the same. The final access check confirms
  // that /proc/self has vanished under the new mount.
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && write_text("/proc/self/setgroups", "deny") &&
         write_text("/proc/self/uid_map", uid + " " + uid + " 1") &&
         write_text("/proc/self/gid_map", gid + " " + gid + " 1") &&
         mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0 &&
         access("/proc/self", F_OK) != 0;
}

bool proc_can_be_hidden() {
  const pid_t child = fork();
  // The child does the unsharing, so the test keeps its namespaces; exit status 0 means every step
  // worked.
  if (child == 0) _exit(hide_proc() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace test_support
