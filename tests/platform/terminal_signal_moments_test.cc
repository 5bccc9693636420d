// The real program on a pseudo-terminal that is its controlling terminal,
// killed by a signal at every moment of its start-up and of its end: however
// early or late the signal comes, the terminal is left as the shell had it.
//
// The moments are exact rather than timed: the program is held at each
// system call that changes the terminal or the handling of the signal (see
// system_call_gate.h), and the n-th run gets the signal just before its n-th
// such call. In between two of them nothing changes that the signal could
// find half done, but for the program's own variables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/process_run.h"
#include "support/sleeping_call.h"
#include "support/system_call_gate.h"
#include "support/virtual_run.h"

extern char** environ;

namespace {

using test_support::system_call_gate;

// A cut-off for a hang only, never the way the test waits.
constexpr auto patience = std::chrono::seconds(30);

// The pseudo-terminal, with its program side kept open here to read its modes.
class terminal_pair {
 public:
  terminal_pair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    name_ = ptsname(master_);
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) std::abort();
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(master_, TIOCSWINSZ, &size);
  }
  ~terminal_pair() {
    close(master_);
    close(slave_);
  }
  terminal_pair(const terminal_pair&) = delete;
  terminal_pair& operator=(const terminal_pair&) = delete;

  const std::string& name() const { return name_; }
  int master() const { return master_; }
  termios modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

// Where the signal comes: before the n-th held call of the start-up, counted
// from the exec, or of the end, counted from the close signal (SIGTERM) that
// the program gets once it waits at its first screen.
enum class phase { start, end };
struct moment {
  int signal;
  phase when;
  int call;  // -1: never; the run only counts the calls
};

struct gated_outcome {
  bool gated = false;  // the kernel let the test hold the program's calls
  int status = 0;
  bool ended = false;
  bool reached_screen = false;  // asleep at its first screen
  int start_calls = 0;          // held calls before it got there
  int end_calls = 0;            // held calls after the close signal
  std::string shown;            // all it sent to the terminal
};

// Under a sanitizer, neither its leak check at exit (a crash signal sent
// while it stops the world hangs it) nor symbols in its report of a crash
// (slow to make): neither is the program's.
const char* const sanitizer_options = "detect_leaks=0:symbolize=0";

std::vector<std::string> environment_for_the_program() {
  const auto set_here = [](const std::string& variable) {
    return variable.starts_with("TERM=") || variable.starts_with("LC_ALL=") ||
           variable.starts_with("LINES=") || variable.starts_with("COLUMNS=") ||
           variable.starts_with("ASAN_OPTIONS=");
  };
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!set_here(*entry)) variables.push_back(*entry);
  }
  variables.push_back("TERM=xterm-256color");
  variables.push_back("LC_ALL=C.UTF-8");
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  variables.push_back(
      "ASAN_OPTIONS=" + (asan_options != nullptr ? std::string(asan_options) + ":" : "") +
      sanitizer_options);
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child: a session of its own with the terminal as its controlling one,
// every signal at its default, then held at its calls from the exec on.
[[noreturn]] void become_the_program(const terminal_pair& terminal, int channel, int signal,
                                     const char* folder, char** arguments, char** environment) {
  if (chdir(folder) != 0) _exit(126);
  const rlimit no_core{0, 0};  // a crash leaves no core file behind
  setrlimit(RLIMIT_CORE, &no_core);
  setsid();
  const int slave = open(terminal.name().c_str(), O_RDWR);
  if (slave < 0) _exit(126);
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, standard);
  if (slave > STDERR_FILENO) close(slave);
  test_support::default_signal_dispositions();
  if (!test_support::hold_system_calls(channel, signal)) _exit(124);
  close(channel);
  execve(arguments[0], arguments, environment);
  _exit(127);
}

class gated_run {
 public:
  // Runs the program in `folder` on the file `wav` there.
  gated_run(const terminal_pair& terminal, const std::string& folder, const std::string& wav,
            moment signal_at)
      : terminal_(terminal), signal_at_(signal_at) {
    std::vector<std::string> arguments = {ZELTORIN_BINARY, wav};
    std::vector<std::string> environment = environment_for_the_program();
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) std::abort();
    child_ = fork();
    if (child_ == 0)
      become_the_program(terminal, channel[1], signal_at.signal, folder.c_str(), argv.data(),
                         envp.data());
    close(channel[1]);
    gate_.emplace(channel[0]);
    close(channel[0]);
  }
  ~gated_run() {
    if (!outcome_.ended) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  gated_run(const gated_run&) = delete;
  gated_run& operator=(const gated_run&) = delete;

  // Lets the program run, held call by held call, until it ended.
  gated_outcome run() {
    outcome_.gated = gate_->listener() >= 0;
    if (!outcome_.gated) return outcome_;
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (!outcome_.ended) {
      if (std::chrono::steady_clock::now() > give_up) kill(child_, SIGKILL);
      pollfd waits[2] = {{gate_->listener(), POLLIN, 0}, {terminal_.master(), POLLIN, 0}};
      poll(waits, 2, 5);
      if ((waits[0].revents & POLLIN) != 0 && gate_->take_call()) on_held_call();
      if ((waits[1].revents & POLLIN) != 0) read_shown();
      if (!outcome_.reached_screen && test_support::asleep_until_input(child_)) at_first_screen();
      if (waitpid(child_, &outcome_.status, WNOHANG) == child_) outcome_.ended = true;
    }
    read_shown();  // all it wrote is in the terminal by now
    return outcome_;
  }

 private:
  void on_held_call() {
    int& count = outcome_.reached_screen ? outcome_.end_calls : outcome_.start_calls;
    const phase now = outcome_.reached_screen ? phase::end : phase::start;
    const bool signal_now = signal_at_.when == now && signal_at_.call == count;
    ++count;
    if (signal_now) {
      kill(child_, signal_at_.signal);
      // Before the call goes on, the signal has come: it interrupted the
      // call, or it waits, blocked.
      const auto give_up = std::chrono::steady_clock::now() + patience;
      while (gate_->still_held() && !signal_blocked() &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
    }
    if (gate_->still_held()) gate_->let_go();
  }

  bool signal_blocked() const {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (!line.starts_with("SigBlk:")) continue;
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      return ((blocked >> (signal_at_.signal - 1)) & 1) != 0;
    }
    return false;
  }

  void at_first_screen() {
    outcome_.reached_screen = true;
    // A start-up moment past its last held call: the signal at the first screen.
    if (signal_at_.when == phase::start && signal_at_.call >= outcome_.start_calls) {
      kill(child_, signal_at_.signal);
    } else {
      kill(child_, SIGTERM);  // the end begins
    }
  }

  void read_shown() {
    for (;;) {
      int waiting = 0;
      if (ioctl(terminal_.master(), FIONREAD, &waiting) != 0 || waiting <= 0) return;
      char buffer[4096];
      const ssize_t count = read(terminal_.master(), buffer, sizeof buffer);
      if (count <= 0) return;
      outcome_.shown.append(buffer, static_cast<size_t>(count));
    }
  }

  const terminal_pair& terminal_;
  moment signal_at_;
  pid_t child_ = -1;
  std::optional<system_call_gate> gate_;
  gated_outcome outcome_;
};

// The file's name, in the folder.
std::string wav_for_the_track_list(const test_support::scratch_folder& folder) {
  test_support::wav_fields fields;
  fields.sample_rate = 7819;  // a track that may be switched: the list waits for keys
  folder.write_file("a.wav", test_support::make_wav(fields, 3000));
  return "a.wav";
}

std::string described(const termios& modes) {
  char text[160];
  std::snprintf(text, sizeof text, "iflag %#x oflag %#x cflag %#x lflag %#x", modes.c_iflag,
                modes.c_oflag, modes.c_cflag, modes.c_lflag);
  return text;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What the program turns on, and what turns it off again, for xterm-256color.
struct terminal_state {
  const char* name;
  std::string on, off;
};
const terminal_state terminal_states[] = {{"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
                                          {"hidden cursor", "\x1b[?25l", "\x1b[?25h"},
                                          {"keypad mode", "\x1b[?1h", "\x1b[?1l"}};

// Every state the program turned on is off again after the last time it was.
std::string states_left_on(const std::string& shown) {
  std::string left;
  for (const terminal_state& state : terminal_states) {
    const size_t last_on = shown.rfind(state.on);
    if (last_on != std::string::npos && shown.find(state.off, last_on) == std::string::npos) {
      left += std::string(left.empty() ? "" : ", ") + state.name;
    }
  }
  return left;
}

gated_outcome run_with_signal_at(const test_support::scratch_folder& folder, const std::string& wav,
                                 moment signal_at, termios& before, termios& after) {
  terminal_pair terminal;
  before = terminal.modes();
  gated_run run(terminal, folder.path(), wav, signal_at);
  gated_outcome outcome = run.run();
  after = terminal.modes();
  return outcome;
}

// How many held calls the start-up and the end take, from a run without the signal.
gated_outcome counted_run(const test_support::scratch_folder& folder, const std::string& wav,
                          int signal) {
  termios before{}, after{};
  gated_outcome outcome =
      run_with_signal_at(folder, wav, {signal, phase::start, -1}, before, after);
  EXPECT_TRUE(same_modes(before, after)) << described(before) << " / " << described(after);
  return outcome;
}

// Killed by the signal; or, for a crash signal under a sanitizer that reports
// the crash itself, exited with a code other than 0.
bool died_of(int signal, int status) {
  if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
  return signal != SIGUSR1 && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

struct moments_case {
  const char* name;
  int signal;
  phase when;
};

void PrintTo(const moments_case& item, std::ostream* out) {
  *out << item.name;
}

class terminal_signal_moments : public testing::TestWithParam<moments_case> {};

TEST_P(terminal_signal_moments, signal_at_every_moment_leaves_the_terminal_as_it_was) {
  const int signal = GetParam().signal;
  test_support::scratch_folder folder;
  const std::string wav = wav_for_the_track_list(folder);
  const gated_outcome counted = counted_run(folder, wav, signal);
  ASSERT_TRUE(counted.gated) << "the kernel refused seccomp's user notification";
  ASSERT_TRUE(counted.ended);
  ASSERT_TRUE(counted.reached_screen);
  ASSERT_NE(counted.shown.find(">01 a"), std::string::npos) << counted.shown;
  ASSERT_TRUE(WIFEXITED(counted.status) && WEXITSTATUS(counted.status) == 0) << counted.status;
  ASSERT_GT(counted.start_calls, 0);  // held at its calls indeed
  ASSERT_GT(counted.end_calls, 0);
  // The start-up's last moment is the first screen itself.
  const phase when = GetParam().when;
  const int moments = when == phase::start ? counted.start_calls + 1 : counted.end_calls;
  for (int call = 0; call < moments; ++call) {
    termios before{}, after{};
    const gated_outcome outcome =
        run_with_signal_at(folder, wav, {signal, when, call}, before, after);
    ASSERT_TRUE(outcome.ended) << "call " << call;
    EXPECT_TRUE(died_of(signal, outcome.status))
        << "call " << call << " of " << moments << ": status " << outcome.status;
    EXPECT_TRUE(same_modes(before, after)) << "call " << call << " of " << moments << ": "
                                           << described(before) << " / " << described(after);
    EXPECT_EQ(states_left_on(outcome.shown), "") << "call " << call << " of " << moments;
  }
}

// SIGUSR1 stands for the signals whose default action ends the program, and
// SIGSEGV, sent by kill(), for a crash.
INSTANTIATE_TEST_SUITE_P(
    signals, terminal_signal_moments,
    testing::Values(moments_case{"SIGUSR1_in_the_start_up", SIGUSR1, phase::start},
                    moments_case{"SIGUSR1_in_the_end", SIGUSR1, phase::end},
                    moments_case{"SIGSEGV_in_the_start_up", SIGSEGV, phase::start},
                    moments_case{"SIGSEGV_in_the_end", SIGSEGV, phase::end}),
    [](const testing::TestParamInfo<moments_case>& info) { return info.param.name; });

}  // namespace
