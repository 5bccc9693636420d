#include "platform/pipe/pipe_front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys/keys.h"
#include "platform/process/close_signals.h"
#include "platform/screen/text_screen.h"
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

// Every key the pipe front end reads from a pipe that carries `typed` and then ends.
std::vector<std::string> keys_through_a_pipe(const std::string& typed) {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  if (write(ends[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    std::abort();
  }
  close(ends[1]);
  pipe_front_end front(ends[0], stdout, stderr);
  const text_screen screen;
  std::vector<std::string> keys;
  for (std::string key = front.poll_key(screen); !key.empty(); key = front.poll_key(screen)) {
    keys.push_back(key);
  }
  EXPECT_TRUE(front.window_closed());  // the end of the input
  close(ends[0]);
  return keys;
}

struct pipe_key_case {
  const char* name;
  std::string typed;
  std::vector<std::string> keys;
};

void PrintTo(const pipe_key_case& item, std::ostream* out) {
  *out << item.name;
}

class pipe_key_cases : public testing::TestWithParam<pipe_key_case> {};

TEST_P(pipe_key_cases, each_escape_sequence_is_read_whole) {
  EXPECT_EQ(keys_through_a_pipe(GetParam().typed), GetParam().keys);
}

const std::string enter = key_enter;

INSTANTIATE_TEST_SUITE_P(
    sequences, pipe_key_cases,
    testing::Values(
        pipe_key_case{
            "cursor_keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {key_up, key_down, key_right, key_left}},
        // Shift keeps a cursor key; with Ctrl or Alt it gives nothing.
        pipe_key_case{
            "cursor_keys_with_modifiers", "\x1b[1;2A\x1b[1;5B\x1b[1;3C\x1bO2D", {key_up, key_left}},
        pipe_key_case{"shift_up_gives_no_digit",
                      "\x1b[1;2A"
                      "3",
                      {key_up, "3"}},
        pipe_key_case{"other_sequences_give_nothing",
                      "\x1b[2~\x1b[15~\x1bOP\x1b[?1;2c\x1b[200~\x1b[>1u"
                      "7",
                      {"7"}},
        pipe_key_case{"keypad_enter", "\x1bOM", {enter}},
        pipe_key_case{"x10_mouse_report_gives_nothing",
                      "\x1b[M123"
                      "4",
                      {"4"}},
        pipe_key_case{"cr_lf_and_cr_lf_are_one_enter_each",
                      "a\rb\nc\r\nd\n\re\r\r",
                      {"a", enter, "b", enter, "c", enter, "d", enter, enter, "e", enter, enter}},
        pipe_key_case{"lone_escape_gives_nothing",
                      "\x1bx\x1b\x1b[A"
                      "1\x1b",
                      {"x", key_up, "1"}},
        pipe_key_case{"broken_off_sequence_leaves_the_byte_a_key", "\x1b[1\r2", {enter, "2"}},
        pipe_key_case{"sequence_cut_by_the_end_gives_nothing", "5\x1b[1;2", {"5"}}),
    [](const testing::TestParamInfo<pipe_key_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
