/*
 * Reads the rchar counter, the bytes taken through read calls, for a process or for a thread of
 * this process from its Linux /proc io file.
 */
#include "support/read_count.h"

#include <fstream>
#include <string>

namespace test_support {
namespace {

// The "rchar" line of a /proc io file.
long long read_count_in(const std::string& io_file) {
  std::ifstream io(io_file);
  std::string field;
  long long count = -1;
  // Reads name and number pairs; a missing file or a pair that fails to parse ends the loop with
  // -1.
  while (io >> field >> count) {
    if (field == "rchar:") return count;
  }
  return -1;
}

}  // namespace

long long bytes_read_by(pid_t process) {
  return read_count_in("/proc/" + std::to_string(process) + "/io");
}

long long bytes_read_by_thread(pid_t thread) {
  return read_count_in("/proc/self/task/" + std::to_string(thread) + "/io");
}

}  // namespace test_support
