#pragma once

// The real program in a real terminal: a private tmux server runs it in a
// pane of 80 x 25, a test types keys and reads the pane back.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// How long a wait for the screen or the end of the program may take: cut-offs
// for a hang only, never the way a test waits.
inline constexpr std::chrono::milliseconds tmux_patience{15000};
// The closing prompt comes only after the 16 MiB image is written: a
// sanitizer build under a full ctest -j8 may take a while for that.
inline constexpr std::chrono::milliseconds conversion_patience{60000};

struct command_result {
  int status = -1;  // exit code, -1 when it did not exit normally
  std::string output;
};

// Runs a command without a shell, gathering its standard output.
command_result run_command(const std::vector<std::string>& arguments);

// Polls `done` at short intervals until it holds; false when `patience` ran out first.
bool wait_until(const std::function<bool()>& done,
                std::chrono::milliseconds patience = tmux_patience);

bool tmux_available();

// Rows as lines of text, for failure messages.
std::string joined(const std::vector<std::string>& rows);

// The text inside the side frames of a box ("\u2551", or "|" without UTF-8),
// read as the user reads a wrapped line: row after row, without the blank on
// each side of the frame and without line breaks. A path that the box wraps
// is found whole in it, wherever the wrap falls.
std::string box_text(const std::vector<std::string>& rows);

// A tmux server of the test's own, with one session "t"; killed in every case.
class tmux_server {
 public:
  tmux_server();
  ~tmux_server();
  tmux_server(const tmux_server&) = delete;
  tmux_server& operator=(const tmux_server&) = delete;

  // A private folder in scratch_root(), removed with the server.
  const std::filesystem::path& folder() const { return folder_; }

  // Where "-L name" puts the server's socket.
  std::string socket_path() const;

  command_result tmux(const std::vector<std::string>& arguments);

  // Starts `command` in a pane of 80 x 25 under the given locale.
  bool start(const std::vector<std::string>& command, const std::string& locale = "C.UTF-8");

  // The pane's rows, trailing blanks removed.
  std::vector<std::string> rows();

  bool wait_for_row(size_t index, const std::string& expected);
  bool wait_for_text(const std::string& expected);
  // Waits until the text stands in a box, maybe wrapped (see box_text).
  bool wait_for_box_text(const std::string& expected);
  // Waits, as long as a conversion may take, for the closing prompt in the last row.
  bool wait_for_closing_prompt();
  // Waits until the pane's rows satisfy `shows`.
  bool wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& shows,
                       std::chrono::milliseconds patience = tmux_patience);

  // A tmux format evaluated for the pane, e.g. "#{pane_dead}".
  std::string pane(const std::string& format);

  // The program's exit status once the pane has died; nullopt when it died by
  // a signal or did not end.
  std::optional<int> wait_for_exit();

  void keys(const std::vector<std::string>& keys);

 private:
  std::filesystem::path folder_;
  std::string name_;
  std::string config_;
};

}  // namespace test_support

#define SKIP_WITHOUT_TMUX() \
  if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed"
