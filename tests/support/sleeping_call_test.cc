// The idle checks read the call a process sleeps in from /proc: a wait
// without a time limit is told from one with a limit and from a read, whether
// the C library's poll is the poll call (x86-64) or ppoll (arm64, riscv64).

#include "support/sleeping_call.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using test_support::poll_without_time_limit;
using test_support::sleeping_call;
using test_support::sleeping_in;

struct wait_case {
  std::string name;
  std::function<void(int)> wait;  // waits on a pipe's reading end that gets no byte
  bool without_time_limit;
};

const timespec an_hour{3600, 0};

std::vector<wait_case> wait_cases() {
  const auto polled = [](int descriptor) { return pollfd{descriptor, POLLIN, 0}; };
  return {
      {"poll_without_limit",
       [=](int fd) {
         pollfd p = polled(fd);
         poll(&p, 1, -1);
       },
       true},
      {"poll_for_an_hour",
       [=](int fd) {
         pollfd p = polled(fd);
         poll(&p, 1, 3600 * 1000);
       },
       false},
      {"ppoll_without_limit",
       [=](int fd) {
         pollfd p = polled(fd);
         ppoll(&p, 1, nullptr, nullptr);
       },
       true},
      {"ppoll_for_an_hour",
       [=](int fd) {
         pollfd p = polled(fd);
         ppoll(&p, 1, &an_hour, nullptr);
       },
       false},
      {"read",
       [](int fd) {
         char byte;
         (void)!read(fd, &byte, 1);
       },
       false},
  };
}

bool a_poll(const sleeping_call& call) {
#ifdef SYS_poll
  if (call.number == SYS_poll) return true;
#endif
  return call.number == SYS_ppoll;
}

TEST(sleeping_call, a_wait_without_time_limit_is_told_from_a_limited_one_and_a_read) {
  for (const wait_case& c : wait_cases()) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
      c.wait(ends[0]);
      _exit(0);
    }
    // Only the wait itself sleeps in a call: the first sleep seen is it.
    std::optional<sleeping_call> call;
    EXPECT_TRUE(test_support::wait_until([&] { return (call = sleeping_in(child)).has_value(); }));
    if (call) {
      EXPECT_EQ(poll_without_time_limit(*call), c.without_time_limit)
          << call->number << " " << call->third;
      EXPECT_EQ(a_poll(*call), c.name != "read") << call->number;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ends[0]);
    close(ends[1]);
  }
}

}  // namespace
