#include "support/read_count.h"

#include <fstream>
#include <string>

namespace test_support {

long long bytes_read_by(pid_t process) {
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  std::string field;
  long long count = -1;
  while (io >> field >> count) {
    if (field == "rchar:") return count;
  }
  return -1;
}

}  // namespace test_support
