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
  // container; see proc_can_be_hidden.
  bool proc_hidden = false;
};

// False where the system allows no user and mount namespaces to hide /proc.
bool proc_can_be_hidden();

struct process_result {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
  bool waited_for_input = false;  // the program was seen waiting for input, as asked
  // The screen rows written to standard output.
  std::vector<std::string> rows() const;
};

// True while the process sleeps in a poll (or ppoll) without a time limit:
// nothing but what it polls for (a key, a resize, a signal's pipe) wakes it.
bool asleep_until_input(pid_t process);

// How many bytes the process has taken with its reads so far (its "rchar");
// -1 when it cannot be read.
long long bytes_read_by(pid_t process);

// In a child process: every signal at its default and none blocked, as a
// shell starts a program.
void default_signal_dispositions();

// In a child process: becomes the real program with these arguments, every
// signal at its default.
[[noreturn]] void exec_converter(const std::vector<std::string>& arguments);

process_result run_program_binary(const std::vector<std::string>& arguments,
                                  const std::string& input, const process_options& options = {});

// A run of the real program that the test talks to while it runs: keys are
// typed a few at a time, and the test waits for the states it needs.
class live_run {
 public:
  explicit live_run(const std::vector<std::string>& arguments, const process_options& options = {});
  ~live_run();
  live_run(const live_run&) = delete;
  live_run& operator=(const live_run&) = delete;

  void type(const std::string& keys);
  // Waits until the program has taken every key typed so far off its input.
  bool wait_until_keys_taken();
  // Waits until the program's standard error holds the text.
  bool wait_for_message(const std::string& text);
  // Ends the input, waits for the end of the program and gives what it wrote.
  process_result finish();

 private:
  bool waited_too_long() const;
  // Takes what the program wrote to standard error; false once it ended.
  bool gather_messages(int wait_ms);

  process_options options_;
  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string err_text_;
  bool err_ended_ = false;
  long long started_ms_ = 0;
};

}  // namespace test_support
