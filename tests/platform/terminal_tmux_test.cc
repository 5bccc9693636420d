// The real program in a real terminal: a private tmux server runs it in a
// pane of 80 x 25, the test types keys and reads the pane back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string banner = "             ZELTORIN v03 Pimbrask";
const std::string separator = "-+" + std::string(74, '-') + "+-";
const std::string hint_1 = "Bitte die zu konvertierende(n) wav-Datei(en)";
const std::string hint_2 = "auf die ZELTORIN_v03_Pimbrask.exe per Drag & Drop ziehen !";
const std::string prompt = "Press any key to continue";

constexpr auto patience = 15s;
constexpr auto poll_interval = 20ms;

struct command_result {
  int status = -1;  // exit code, -1 when it did not exit normally
  std::string output;
};

// Runs a command without a shell, gathering its standard output.
command_result run_command(const std::vector<std::string>& arguments) {
  int pipe_ends[2];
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
  close(pipe_ends[1]);
  command_result result;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<size_t>(count));
  }
  close(pipe_ends[0]);
  if (spawned != 0) return result;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool wait_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(poll_interval);
  }
  return true;
}

bool tmux_available() {
  return run_command({"tmux", "-V"}).status == 0;
}

// A tmux server of the test's own, with one session "t"; killed in every case.
class tmux_server {
 public:
  tmux_server() {
    static std::atomic<int> counter{0};
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zeltorin_tmux_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    name_ = "zeltorin-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
            folder_.filename().string();
    config_ = (folder_ / "tmux.conf").string();
    std::ofstream(config_) << "set -g remain-on-exit on\n";
  }
  ~tmux_server() {
    tmux({"kill-server"});
    unlink(socket_path().c_str());  // tmux leaves it behind
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  tmux_server(const tmux_server&) = delete;
  tmux_server& operator=(const tmux_server&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // Where "-L name" puts the server's socket.
  std::string socket_path() const {
    const char* base = std::getenv("TMUX_TMPDIR");
    const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
    return folder + "/tmux-" + std::to_string(getuid()) + "/" + name_;
  }

  command_result tmux(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"tmux", "-L", name_, "-f", config_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_command(command);
  }

  bool start(const std::vector<std::string>& command, const std::string& locale = "C.UTF-8") {
    std::vector<std::string> arguments = {
        "new-session",     "-d", "-s", "t", "-x", "80", "-y", "25", "-e", "LANG=" + locale, "-e",
        "LC_ALL=" + locale};
    arguments.insert(arguments.end(), command.begin(), command.end());
    if (tmux(arguments).status != 0) return false;
    return tmux({"set", "-w", "-t", "t", "window-size", "manual"}).status == 0;
  }

  // The pane's rows, trailing blanks removed.
  std::vector<std::string> rows() {
    std::vector<std::string> lines;
    std::istringstream text(tmux({"capture-pane", "-p", "-t", "t"}).output);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  bool wait_for_row(size_t index, const std::string& expected) {
    return wait_until([&] {
      const auto lines = rows();
      return lines.size() > index && lines[index] == expected;
    });
  }

  bool wait_for_text(const std::string& expected) {
    return wait_until([&] {
      for (const std::string& line : rows()) {
        if (line.find(expected) != std::string::npos) return true;
      }
      return false;
    });
  }

  std::string pane(const std::string& format) {
    std::string value = tmux({"display", "-p", "-t", "t", format}).output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // The program's exit status once the pane has died; nullopt when it died by
  // a signal or did not end. Under load, tmux 3.3a now and then misses the
  // SIGCHLD of a pane's process and never reaps it, so the status never comes;
  // a pane that stays dead without one gets its server nudged with SIGCHLD.
  std::optional<int> wait_for_exit() {
    std::string status;
    std::string signal_number;
    std::optional<std::chrono::steady_clock::time_point> dead_since;
    const bool ended = wait_until([&] {
      std::istringstream fields(
          pane("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}:#{pid}"));
      std::string dead;
      std::string server_pid;
      std::getline(fields, dead, ':');
      std::getline(fields, status, ':');
      std::getline(fields, signal_number, ':');
      std::getline(fields, server_pid, ':');
      if (dead != "1") return false;
      if (!status.empty() || !signal_number.empty()) return true;
      const auto now = std::chrono::steady_clock::now();
      if (!dead_since) dead_since = now;
      if (now - *dead_since > 300ms && !server_pid.empty()) {
        kill(std::stoi(server_pid), SIGCHLD);
        dead_since = now;
      }
      return false;
    });
    if (!ended || status.empty()) return std::nullopt;
    return std::stoi(status);
  }

  void keys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys", "-t", "t"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
  }

 private:
  std::filesystem::path folder_;
  std::string name_;
  std::string config_;
};

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

#define SKIP_WITHOUT_TMUX() \
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed"

TEST(terminal_in_tmux, run_without_files_shows_the_hint_and_a_key_ends_it_with_0) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(server.start({ZELTORIN_BINARY}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  const std::vector<std::string> rows = server.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], banner);
  EXPECT_EQ(rows[1], separator);
  EXPECT_EQ(rows[2], hint_1);
  EXPECT_EQ(rows[3], hint_2);
  for (size_t row = 4; row < 24; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
  EXPECT_EQ(server.pane("#{cursor_flag}"), "0");  // no visible cursor
  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  EXPECT_EQ(server.pane("#{alternate_on}"), "0");
}

TEST(terminal_in_tmux, a_too_small_terminal_asks_to_be_enlarged_and_redraws_when_it_is) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(server.start({ZELTORIN_BINARY}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  server.tmux({"resize-window", "-t", "t", "-x", "60", "-y", "20"});
  EXPECT_TRUE(server.wait_for_text("enlarge")) << joined(server.rows());
  EXPECT_EQ(joined(server.rows()).find("ZELTORIN"), std::string::npos);
  server.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  EXPECT_EQ(server.rows()[0], banner);
  EXPECT_EQ(server.rows()[3], hint_2);
  server.keys({"Enter"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

struct name_case {
  const char* name;
  const char* locale;
  const char* shown;  // how the file name's control bytes appear
};

class terminal_in_tmux_names : public testing::TestWithParam<name_case> {};

// A file name carrying "clear screen" and a bell must not clear the screen:
// its bytes arrive as glyphs (or ASCII look-alikes) in the error box.
TEST_P(terminal_in_tmux_names, control_bytes_of_a_file_name_show_as_glyphs) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  const std::string missing = (server.folder() / "a\x1b[2Jb\x07.wav").string();
  ASSERT_TRUE(server.start({ZELTORIN_BINARY, missing}, GetParam().locale));
  ASSERT_TRUE(server.wait_for_text("Unhandled Error #53")) << joined(server.rows());
  EXPECT_TRUE(server.wait_for_text(GetParam().shown)) << joined(server.rows());
  EXPECT_EQ(server.rows()[0], banner);  // not cleared by the name
  server.keys({"n"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    locales, terminal_in_tmux_names,
    testing::Values(name_case{"unicode", "C.UTF-8", "a\xe2\x86\x90[2Jb\xe2\x80\xa2.wav"},
                    name_case{"ascii", "C", "a<[2Jb*.wav"}),
    [](const testing::TestParamInfo<name_case>& info) { return info.param.name; });

struct signal_case {
  const char* name;
  int number;
};

class terminal_in_tmux_signals : public testing::TestWithParam<signal_case> {};

// A close signal at the prompt ends the program with 0 and hands the terminal
// back: a shell command after it finds echo and line editing on again.
TEST_P(terminal_in_tmux_signals, close_signal_at_the_prompt_restores_the_terminal) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  const std::string pid_file = (server.folder() / "pid").string();
  const std::string modes_file = (server.folder() / "stty").string();
  const std::string script =
      "\"$1\" </dev/tty & echo $! > \"$2\"; wait $!; status=$?; stty -a > \"$3\"; exit $status";
  ASSERT_TRUE(server.start({"sh", "-c", script, "sh", ZELTORIN_BINARY, pid_file, modes_file}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  pid_t program = 0;
  std::ifstream(pid_file) >> program;
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, GetParam().number), 0);
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  EXPECT_EQ(server.pane("#{alternate_on}"), "0");
  std::ifstream modes(modes_file);
  std::vector<std::string> flags;
  for (std::string flag; modes >> flag;) {
    if (!flag.empty() && flag.back() == ';') flag.pop_back();
    flags.push_back(flag);
  }
  ASSERT_FALSE(flags.empty()) << "stty did not run";
  for (const char* wanted : {"echo", "icanon", "icrnl"}) {
    EXPECT_NE(std::find(flags.begin(), flags.end(), wanted), flags.end()) << wanted;
  }
}

INSTANTIATE_TEST_SUITE_P(signals, terminal_in_tmux_signals,
                         testing::Values(signal_case{"SIGTERM", SIGTERM},
                                         signal_case{"SIGHUP", SIGHUP},
                                         signal_case{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<signal_case>& info) {
                           return info.param.name;
                         });

}  // namespace
