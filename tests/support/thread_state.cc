/*
 * Finds the calling thread's kernel id and reads a thread's state letter from its /proc stat line.
 */
#include "support/thread_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace test_support {

pid_t this_thread_id() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

char thread_state(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold ')' or blanks, so the last ')' is taken; the state
  // letter follows one blank after it.
  const size_t end_of_name = line.rfind(')');
  return end_of_name == std::string::npos || end_of_name + 2 >= line.size() ? '?'
                                                                            : line[end_of_name + 2];
}

}  // namespace test_support
