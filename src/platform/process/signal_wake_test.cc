/*
 * Tests the wake pipe and the hand-off to a previous signal action by calling both directly, so no
 * real signal is raised and no handler is installed.
 */
#include "platform/process/signal_wake.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace platform {
namespace {

// Polls with a zero timeout, so it answers at once without blocking; true only when the read end
// has data waiting.
bool readable(int descriptor) {
  pollfd wait{descriptor, POLLIN, 0};
  return ::poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN) != 0;
}

TEST(signal_wake_pipe, a_wake_makes_it_readable_until_cleared) {
  signal_wake_pipe pipe;
  EXPECT_EQ(pipe.descriptor(), -1);
  ASSERT_TRUE(pipe.open());
  EXPECT_FALSE(readable(pipe.descriptor()));
  EXPECT_FALSE(pipe.clear());
  // Two wakes before a single clear: that one clear must drain both, or the pipe would stay
  // readable after it.
  pipe.wake();
  pipe.wake();
  EXPECT_TRUE(readable(pipe.descriptor()));
  EXPECT_TRUE(pipe.clear());
  EXPECT_FALSE(readable(pipe.descriptor()));
  EXPECT_FALSE(pipe.clear());
}

// Set by whichever handler ran, with a sign that tells which of the two it was; zero means neither
// has run yet.
int handled_number = 0;
extern "C" void plain_handler(int number) {
  handled_number = number;
}
extern "C" void informed_handler(int number, siginfo_t*, void*) {
  handled_number = -number;
}

TEST(pass_to_previous_action, runs_a_handler_that_stood_before_and_leaves_the_rest_to_the_caller) {
  struct sigaction previous {};
  previous.sa_handler = SIG_DFL;
  EXPECT_FALSE(pass_to_previous_action(previous, SIGUSR1, nullptr, nullptr));
  previous.sa_handler = SIG_IGN;
  EXPECT_FALSE(pass_to_previous_action(previous, SIGUSR1, nullptr, nullptr));
  EXPECT_EQ(handled_number, 0);

  previous.sa_handler = plain_handler;
  EXPECT_TRUE(pass_to_previous_action(previous, SIGUSR1, nullptr, nullptr));
  EXPECT_EQ(handled_number, SIGUSR1);

  // With SA_SIGINFO set, the three-argument handler must be the one called; the negated signal
  // number it stores shows that it was.
  previous.sa_sigaction = informed_handler;
  previous.sa_flags = SA_SIGINFO;
  EXPECT_TRUE(pass_to_previous_action(previous, SIGUSR2, nullptr, nullptr));
  EXPECT_EQ(handled_number, -SIGUSR2);
}

}  // namespace
}  // namespace platform
