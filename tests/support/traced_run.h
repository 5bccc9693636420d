#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct traced_result {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;
  bool traced = false;                  // false: this system does not let tests trace
  bool terminated_after_write = false;  // false: the program never made that write
  std::string out;
  std::string err;
};

// Runs the real program with `input` on its standard input, watching its
// system calls, and sends it SIGTERM the moment its first file write at
// `offset` has returned: a close of the window at an exact point of the run.
traced_result run_until_write_at(const std::vector<std::string>& arguments,
                                 const std::string& input, int64_t offset,
                                 const std::string& working_directory);

}  // namespace test_support
