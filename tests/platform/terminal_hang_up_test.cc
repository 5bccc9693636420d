// The real program on a pseudo-terminal whose emulator goes away: the master
// side closes and no SIGHUP comes, as when the terminal is not the program's
// controlling one. The end of its input must close the window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/process_run.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// Reads what the program shows until `text` is among it; false when it does not come.
bool wait_for_output(int master, const std::string& text) {
  std::string shown;
  return test_support::wait_until([&] {
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      shown.append(buffer, static_cast<size_t>(count));
    }
    return shown.find(text) != std::string::npos;
  });
}

TEST(terminal_hang_up, program_ends_with_0_when_its_terminal_goes_away_without_sighup) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(master, TIOCSWINSZ, &size);

  const pid_t child = fork();
  if (child == 0) {
    setsid();  // a session of its own, and no controlling terminal in it
    const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(126);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    test_support::default_signal_dispositions();
    test_support::exec_converter({});
  }
  ASSERT_GT(child, 0);
  const bool prompt_shown = wait_for_output(master, "Press any key to continue");
  close(master);

  int status = 0;
  // A generous bound: the program ends at its next look at the terminal.
  const bool ended =
      test_support::wait_until([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000ms);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(prompt_shown);
  ASSERT_TRUE(ended) << "still running after its terminal went away";
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
