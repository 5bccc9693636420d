#include "platform/pipe_front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/close_signals.h"
#include "platform/text_screen.h"
#include "support/thread_state.h"

namespace platform {
namespace {

using test_support::this_thread_id;
using test_support::thread_state;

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
        const auto waiter = this_thread_id();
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

// Everything a stream holds, from its start.
std::string contents(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
    text.append(buffer, got);
  return text;
}

// Standard error has room for any path: the box keeps its whole text and ends
// with the keys that answer it, as the terminal's box shows them.
TEST(pipe_front_end, error_box_keeps_a_long_path_whole_and_names_its_answers_last) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], "n", 1), 1);
  close(keys[1]);
  std::FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);
  const std::string text = "open_for_reading \"/" + std::string(2000, 'a') +
                           "/missing.wav\"\nFile not found\n\nContinue?";
  {
    pipe_front_end front(keys[0], messages, messages);
    EXPECT_FALSE(front.ask_continue(text_screen{}, "Unhandled Error #53", text));
  }
  EXPECT_EQ(contents(messages), "Unhandled Error #53\n" + text + "\nY / Enter = Yes      N = No\n");
  std::fclose(messages);
  close(keys[0]);
}

}  // namespace
}  // namespace platform
