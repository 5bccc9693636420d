#include "platform/pipe_front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/close_signals.h"
#include "platform/text_screen.h"

namespace platform {
namespace {

// The state letter of one of this process's threads, from /proc.
char thread_state(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t end_of_name = line.rfind(')');
  return end_of_name == std::string::npos || end_of_name + 2 >= line.size() ? '?'
                                                                            : line[end_of_name + 2];
}

// The signal is handled on another thread, so it never interrupts the waiting
// read: only a wait that also watches for close signals ends. The same holds
// for a signal that comes between the flag test and the read.
TEST(pipe_front_end_death, a_close_signal_that_does_not_interrupt_the_wait_still_ends_it) {
  EXPECT_EXIT(
      {
        alarm(30);  // a wait that never ends dies of SIGALRM
        install_close_signals();
        int keys[2];
        if (pipe(keys) != 0) _exit(3);  // the writing end stays open: no input, no end of it
        std::FILE* sink = std::fopen("/dev/null", "w");
        pipe_front_end front(keys[0], sink, sink);
        const auto waiter = static_cast<pid_t>(syscall(SYS_gettid));
        std::thread signaller([waiter] {
          while (thread_state(waiter) != 'S') std::this_thread::yield();
          pthread_kill(pthread_self(), SIGTERM);
        });
        const text_screen screen;
        const std::string key = front.poll_key(screen);
        signaller.join();
        _exit(key.empty() && front.window_closed() ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
