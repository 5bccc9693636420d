#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// Runs the real program as a child process with its standard input from a
// byte string, and gathers what it writes. It starts as a shell starts it:
// every signal at its default action, none blocked.
struct process_options {
  std::string working_directory;           // empty: the test's own
  int working_directory_descriptor = -1;   // a folder open in the test, for one too deep to name
  bool working_directory_removed = false;  // removed once the child is in it (it must be empty)
  bool as_nobody = false;                  // root drops to nobody, so that permissions count
  long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, as "ulimit -f" sets it
  std::vector<int> closed_descriptors;     // standard descriptors closed, as "2>&-" does
  bool without_holes = false;              // fallocate refused, as by a file system without holes
  long long failing_read_at = -1;          // a read at this file offset fails, as on a bad disk
  bool keep_input_open = false;            // stdin stays open after the bytes (no end of input)
  // Standard output or error is a pipe whose reading end is already closed.
  bool output_closed = false;
  bool error_closed = false;
  int timeout_seconds = 60;
  // Written once the program waits in a read of its standard input, every
  // byte before them taken; standard input then closes unless kept open.
  std::string input_when_waiting;
  int signal_when_waiting = 0;  // this signal at that moment instead (SIGTERM, say)
  // In a mount namespace of its own with an empty /proc, as in a bare
  // container; see proc_can_be_hidden in proc_hiding.h.
  bool proc_hidden = false;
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

// In a child process: every signal at its default and none blocked, as a
// shell starts a program.
void default_signal_dispositions();

// In a child process: becomes the real program with these arguments, every
// signal at its default.
[[noreturn]] void exec_converter(const std::vector<std::string>& arguments);

// Forks the real program with its three pipes, every option applied; leaves
// the test's ends in in[1], out[0], err[0].
pid_t start_child(const std::vector<std::string>& arguments, const process_options& options,
                  int (&in)[2], int (&out)[2], int (&err)[2]);

process_result run_program_binary(const std::vector<std::string>& arguments,
                                  const std::string& input, const process_options& options = {});

}  // namespace test_support
