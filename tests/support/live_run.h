#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/process_run.h"

namespace test_support {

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
