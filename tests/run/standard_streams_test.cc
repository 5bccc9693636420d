// The real program with its standard streams split between a terminal and
// pipes, as "ZELTORIN_v03_Pimbrask a.wav > out.txt" splits them: whoever
// types the keys without seeing the screen is told where the keys go, and
// nobody else hears anything new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "support/process_run.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// Its line as the terminal shows it ("\n" becomes "\r\n" on the way).
const std::string keys_note =
    "ZELTORIN_v03_Pimbrask: standard output is not a terminal; reading keys from standard "
    "input\r\n";

// A pseudo-terminal: the test holds its master side, the program gets its other side.
struct pseudo_terminal {
  int master = -1;
  int slave = -1;
  pseudo_terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
    // Held open by the test as well, so that what the program wrote stays readable after it ended.
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) std::abort();
  }
  ~pseudo_terminal() {
    close(master);
    close(slave);
  }
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;
};

struct streams_case {
  const char* name;
  bool keys_from_terminal;
  bool messages_to_terminal;
  bool note_expected;
};

void PrintTo(const streams_case& item, std::ostream* out) {
  *out << item.name;
}

struct run_result {
  int exit_code = -1;
  std::string out;
  std::string err;       // standard error when it is a pipe
  std::string terminal;  // everything the terminal shows: messages and the echo of keys
};

// Takes what waits on each descriptor; a descriptor at its end becomes -1.
void gather(pollfd (&streams)[3], std::string* (&texts)[3]) {
  if (poll(streams, 3, 20) <= 0) return;
  for (int i = 0; i < 3; ++i) {
    if (streams[i].fd < 0 || (streams[i].revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[4096];
    const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      texts[i]->append(buffer, static_cast<size_t>(got));
    } else {
      streams[i].fd = -1;
    }
  }
}

// The program without files (the hint, then the closing prompt), standard
// output a pipe; "x" ends it.
run_result run_with_streams(const streams_case& item) {
  pseudo_terminal terminal;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal, as under a terminal emulator that is not its own
    dup2(item.keys_from_terminal ? terminal.slave : in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(item.messages_to_terminal ? terminal.slave : err[1], STDERR_FILENO);
    test_support::exec_converter({});
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (item.keys_from_terminal) {
    if (write(terminal.master, "x\n", 2) != 2) std::abort();  // a line, as a terminal hands it on
  } else if (write(in[1], "x", 1) != 1) {
    std::abort();
  }
  close(in[1]);

  run_result result;
  pollfd streams[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {terminal.master, POLLIN, 0}};
  std::string* texts[3] = {&result.out, &result.err, &result.terminal};
  int status = 0;
  // A generous bound for a hang: the run ends as soon as it has read the key.
  const bool ended = test_support::wait_until(
      [&] {
        gather(streams, texts);
        return streams[0].fd < 0 && streams[1].fd < 0 && waitpid(child, &status, WNOHANG) == child;
      },
      20000ms);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  streams[0].fd = streams[1].fd = -1;
  while (streams[2].fd >= 0) {  // the rest of what the terminal shows
    pollfd waiting{terminal.master, POLLIN, 0};
    if (poll(&waiting, 1, 0) != 1) break;
    gather(streams, texts);
  }
  close(out[0]);
  close(err[0]);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

class standard_streams : public testing::TestWithParam<streams_case> {};

TEST_P(standard_streams, keys_typed_without_the_screen_are_said_on_a_terminal_only) {
  const run_result result = run_with_streams(GetParam());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("Bitte die zu konvertierende(n) wav-Datei(en)"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.terminal.find(keys_note) != std::string::npos, GetParam().note_expected)
      << result.terminal;
  EXPECT_EQ(result.err, "");  // a pipe for messages gets nothing but error boxes
}

INSTANTIATE_TEST_SUITE_P(
    streams, standard_streams,
    testing::Values(
        // "ZELTORIN_v03_Pimbrask a.wav > out.txt" in a terminal.
        streams_case{"keys_and_messages_at_a_terminal", true, true, true},
        // "... > out.txt 2> err.txt": nobody could read the note.
        streams_case{"keys_at_a_terminal_messages_to_a_pipe", true, false, false},
        // "printf 'x' | ... > out.txt": keys come from the script.
        streams_case{"keys_from_a_pipe_messages_at_a_terminal", false, true, false}),
    [](const testing::TestParamInfo<streams_case>& info) { return info.param.name; });

}  // namespace
