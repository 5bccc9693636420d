#pragma once

#include <string>
#include <vector>

namespace test_support {

// Runs the real program as a child process with its standard input from a
// byte string, and gathers what it writes.
struct process_options {
  std::string working_directory;   // empty: the test's own
  bool as_nobody = false;          // drop root, so that permissions count
  long file_size_limit = -1;       // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
  bool without_holes = false;      // fallocate refused, as by a file system without holes
  long long failing_read_at = -1;  // a read at this file offset fails, as on a bad disk
  bool keep_input_open = false;    // stdin stays open after the bytes (no end of input)
  int terminate_after_ms = -1;     // send SIGTERM after this long
  int timeout_seconds = 60;
  // Written once the program waits in a read of its standard input, every
  // byte before them taken; standard input then closes unless kept open.
  std::string input_when_waiting;
  bool terminate_when_waiting = false;  // SIGTERM at that moment instead
};

struct process_result {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
  bool waited_for_input = false;  // the program was seen waiting for input, as asked
  // The screen rows written to standard output.
  std::vector<std::string> rows() const;
};

// In a child process: becomes the real program with these arguments.
[[noreturn]] void exec_converter(const std::vector<std::string>& arguments);

process_result run_program_binary(const std::vector<std::string>& arguments,
                                  const std::string& input, const process_options& options = {});

}  // namespace test_support
