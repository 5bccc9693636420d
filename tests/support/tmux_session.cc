/*
 * Runs commands without a shell and drives a private tmux server through them. Every tmux_server
 * call goes through tmux(), which adds the server's own socket name and config file before calling
 * run_command. A test constructs the server, then calls start to launch its program in session
 * "t". After that it sends keys and polls the pane with the wait_for_ methods. Each poll captures
 * the pane again through wait_until, until a predicate holds or patience runs out. The destructor
 * kills the server and removes its socket and folder.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/scratch_root.h"

extern char** environ;

namespace test_support {

using namespace std::chrono_literals;

namespace {

// The pause between polls. With tmux_patience of 15000 ms, a wait makes about 750 checks at most.
constexpr auto poll_interval = 20ms;

}  // namespace

// Standard input and standard error go to /dev/null, and standard output goes into a pipe that is
// read until end of file. The child closes both original pipe ends, so its standard output holds
// the only child copy of the write end.
command_result run_command(const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  // Without a pipe the result keeps status -1 and has no output.
  if (pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets the read loop see end of file once the child exits. This
  // also happens when the spawn failed, and then the loop ends at once.
  close(pipe_ends[1]);
  command_result result;
  char buffer[4096];
  // The loop stops at end of file or at any error other than EINTR; EINTR retries the read.
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<size_t>(count));
  }
  close(pipe_ends[0]);
  // A failed spawn leaves no child to wait for, so status stays -1.
  if (spawned != 0) return result;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal leaves status at -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// done is checked before the deadline, so a condition that already holds returns true even with
// zero patience. The last check may come up to one poll_interval after the deadline.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(poll_interval);
  }
  return true;
}

// A missing tmux makes the spawn fail, which leaves status -1.
bool tmux_available() {
  return run_command({"tmux", "-V"}).status == 0;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Each row picks its frame character anew and takes the outermost pair. A row counts only when at
// least two characters lie between the frames and both characters next to the frames are blanks;
// those two blanks are dropped. For example, " | a<[2 |" gives "a<[2".
std::string box_text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    const std::string frame = row.find("\u2551") != std::string::npos ? "\u2551" : "|";
    const size_t left = row.find(frame);
    const size_t right = row.rfind(frame);
    // A row with a single frame has right equal to left, so this test skips it too.
    if (left == std::string::npos || right < left + frame.size() + 2) continue;
    const size_t inside = left + frame.size();
    if (row[inside] != ' ' || row[right - 1] != ' ') continue;
    text += row.substr(inside + 1, right - inside - 2);
  }
  return text;
}

// The name joins the pid, a per-process counter and the folder's random suffix. This keeps servers
// within one test process, or across parallel test processes, off each other's sockets.
tmux_server::tmux_server() {
  static std::atomic<int> counter{0};
  std::string pattern = (scratch_root() / "zeltorin_tmux_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  folder_ = pattern;
  name_ = "zeltorin-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
          folder_.filename().string();
  // The config written below keeps a pane after its program ends (remain-on-exit). That is what
  // lets wait_for_exit read pane_dead and the status.
  config_ = (folder_ / "tmux.conf").string();
  // The program runs under a shell of the test's choosing: tmux would take the
  // user's login shell, which for a service account ends at once (nologin).
  std::ofstream(config_) << "set -g remain-on-exit on\nset -g default-shell /bin/sh\n";
}

// kill-server runs even when start failed or never ran. Errors from remove_all go into ignored, so
// the destructor does not throw.
tmux_server::~tmux_server() {
  tmux({"kill-server"});
  unlink(socket_path().c_str());  // tmux leaves it behind
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// TMUX_TMPDIR is used only when set and non-empty; otherwise /tmp, followed by tmux-UID and the
// name.
std::string tmux_server::socket_path() const {
  const char* base = std::getenv("TMUX_TMPDIR");
  const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
  return folder + "/tmux-" + std::to_string(getuid()) + "/" + name_;
}

command_result tmux_server::tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"tmux", "-L", name_, "-f", config_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_command(command);
}

// LANG and LC_ALL are both set, so the pane's locale does not come from the test's environment.
// Manual window-size keeps the window at 80 x 25 whatever size a client has.
bool tmux_server::start(const std::vector<std::string>& command, const std::string& locale) {
  std::vector<std::string> arguments = {
      "new-session",     "-d", "-s", "t", "-x", "80", "-y", "25", "-e", "LANG=" + locale, "-e",
      "LC_ALL=" + locale};
  arguments.insert(arguments.end(), command.begin(), command.end());
  if (tmux(arguments).status != 0) return false;
  return tmux({"set", "-w", "-t", "t", "window-size", "manual"}).status == 0;
}

// getline splits the capture on newlines, so a capture that failed gives no rows.
std::vector<std::string> tmux_server::rows() {
  std::vector<std::string> lines;
  std::istringstream text(tmux({"capture-pane", "-p", "-t", "t"}).output);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// False on every poll while the pane has fewer than index + 1 rows.
bool tmux_server::wait_for_row(size_t index, const std::string& expected) {
  return wait_for_screen([&](const std::vector<std::string>& lines) {
    return lines.size() > index && lines[index] == expected;
  });
}

bool tmux_server::wait_for_text(const std::string& expected) {
  return wait_for_screen([&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.find(expected) != std::string::npos) return true;
    }
    return false;
  });
}

// box_text joins every framed row on the screen, so the expected text may span a wrap.
bool tmux_server::wait_for_box_text(const std::string& expected) {
  return wait_for_screen([&](const std::vector<std::string>& lines) {
    return box_text(lines).find(expected) != std::string::npos;
  });
}

// Waits up to conversion_patience, 60000 ms, instead of tmux_patience.
bool tmux_server::wait_for_closing_prompt() {
  return wait_for_screen(
      [](const std::vector<std::string>& lines) {
        return !lines.empty() && lines.back() == "Press any key to continue";
      },
      conversion_patience);
}

bool tmux_server::wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& shows,
                                  std::chrono::milliseconds patience) {
  return wait_until([&] { return shows(rows()); }, patience);
}

// Trailing newlines are stripped so that a value such as "1" for pane_dead compares directly.
std::string tmux_server::pane(const std::string& format) {
  std::string value = tmux({"display", "-p", "-t", "t", format}).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Under load, tmux 3.3a now and then misses the SIGCHLD of a pane's process
// and never reaps it, so the status never comes; a pane that stays dead
// without one gets its server nudged with SIGCHLD.
std::optional<int> tmux_server::wait_for_exit() {
  std::string status;
  std::string signal_number;
  std::optional<std::chrono::steady_clock::time_point> dead_since;
  const bool ended = wait_until([&] {
    std::istringstream fields(pane("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}:#{pid}"));
    std::string dead;
    std::string server_pid;
    std::getline(fields, dead, ':');
    std::getline(fields, status, ':');
    std::getline(fields, signal_number, ':');
    std::getline(fields, server_pid, ':');
    // A pane that still runs has pane_dead other than "1".
    if (dead != "1") return false;
    // A death by signal fills signal_number but not status. That ends the wait, yet the result is
    // nullopt.
    if (!status.empty() || !signal_number.empty()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!dead_since) dead_since = now;
    // A dead pane with neither field starts a clock. Every 300 ms after that, the process in the
    // #{pid} field gets SIGCHLD.
    if (now - *dead_since > 300ms && !server_pid.empty()) {
      kill(std::stoi(server_pid), SIGCHLD);
      dead_since = now;
    }
    return false;
  });
  if (!ended || status.empty()) return std::nullopt;
  return std::stoi(status);
}

// Each element is one send-keys argument, so tmux key names go as keys. The result is not checked.
void tmux_server::keys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "t"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

}  // namespace test_support
