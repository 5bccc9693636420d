#include "platform/terminal/terminal_front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys/keys.h"
#include "platform/process/close_signals.h"
#include "platform/screen/text_screen.h"
#include "support/pseudo_terminal.h"
#include "support/read_count.h"
#include "support/scoped_locale.h"
#include "support/thread_state.h"
#include "support/typist.h"

// ncurses never frees what a failed newterm allocated; not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\n";
}

// The front end on a pseudo-terminal of the test's own: the test types into
// its master side and reads what ncurses sends there.
namespace platform {
namespace {

using test_support::bytes_read_by_thread;
using test_support::pseudo_terminal;
using test_support::scoped_locale;
using test_support::this_thread_id;
using test_support::thread_state;
using test_support::typist;

std::unique_ptr<front_end> open_front_end(pseudo_terminal& terminal,
                                          const char* type = "xterm-256color") {
  std::string why_not;
  auto front = make_terminal_front_end_on(terminal.output(), terminal.input(), type, why_not);
  EXPECT_NE(front, nullptr) << why_not;
  return front;
}

// All keys the front end hands out for what was typed.
std::vector<std::string> keys_for(const std::string& typed, const char* type = "xterm-256color") {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal, type);
  if (!front) return {};
  text_screen screen;
  terminal.type_and_settle(typed);
  std::vector<std::string> keys;
  for (std::string key = front->poll_key(screen); !key.empty(); key = front->poll_key(screen)) {
    keys.push_back(key);
  }
  return keys;
}

struct key_case {
  const char* name;
  std::string typed;
  std::vector<std::string> keys;
};

class terminal_key_cases : public testing::TestWithParam<key_case> {};

TEST_P(terminal_key_cases, typed_bytes_become_the_converter_keys) {
  EXPECT_EQ(keys_for(GetParam().typed), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    keys, terminal_key_cases,
    testing::Values(
        key_case{
            "cursor_keys", "\x1bOA\x1bOB\x1bOD\x1bOC", {key_up, key_down, key_left, key_right}},
        key_case{"shifted_cursor_keys",
                 "\x1b[1;2A\x1b[1;2B\x1b[1;2D\x1b[1;2C",
                 {key_up, key_down, key_left, key_right}},
        key_case{"enter_in_every_form", "\r\n\x1bOM", {key_enter, key_enter, key_enter}},
        key_case{"digits_in_order", "3129", {"3", "1", "2", "9"}},
        key_case{"umlaut_as_its_code_page_byte", "\xc3\xa4", {"\x84"}},
        key_case{"alt_with_a_digit_gives_nothing",
                 "\x1b"
                 "12",
                 {"2"}},
        key_case{"escape_alone", "\x1b", {"\x1b"}},
        key_case{"keypad_digits_in_application_mode", "\x1bOr\x1bOq\x1bOM", {"2", "1", key_enter}},
        key_case{"stray_lead_byte_costs_no_key",
                 "\xc3"
                 "2",
                 {"2"}},
        key_case{"ctrl_with_an_arrow_gives_nothing",
                 "\x1b[1;5A"
                 "5",
                 {"5"}},
        key_case{"sixteenth_key_is_lost",
                 "0123456789abcdefg",
                 {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e"}}),
    [](const testing::TestParamInfo<key_case>& info) { return info.param.name; });

struct drawing_case {
  const char* name;
  const char* locale;
  std::string shown;  // how the file name's bytes must come out
};

class terminal_drawing_cases : public testing::TestWithParam<drawing_case> {};

// A file name may carry an escape sequence; the terminal must get its glyphs only.
TEST_P(terminal_drawing_cases, control_bytes_of_a_file_name_arrive_as_glyphs) {
  scoped_locale locale(GetParam().locale);
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.print_item("Datei \x1b]0;pwned\x07\x1b[2J.wav");
  screen.line_break();
  front->screen_changed(screen);
  EXPECT_EQ(front->poll_key(screen), "");
  ASSERT_TRUE(terminal.wait_for_sent(GetParam().shown)) << terminal.sent();
  const std::string sent = terminal.sent();
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  EXPECT_EQ(sent.find("\x1b]"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J.wav"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    locales, terminal_drawing_cases,
    testing::Values(drawing_case{"unicode", "C.UTF-8",
                                 "Datei \xe2\x86\x90]0;pwned\xe2\x80\xa2\xe2\x86\x90[2J.wav"},
                    drawing_case{"ascii", "C", "Datei <]0;pwned*<[2J.wav"}),
    [](const testing::TestParamInfo<drawing_case>& info) { return info.param.name; });

TEST(terminal_front_end, ascii_locale_sends_no_byte_above_ascii) {
  scoped_locale locale("C");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  std::string every_byte;
  for (int byte = 1; byte <= 0xFF; ++byte) every_byte.push_back(static_cast<char>(byte));
  screen.print_item(every_byte);
  screen.line_break();
  front->poll_key(screen);
  ASSERT_TRUE(terminal.wait_for_sent("<=>?@ABC")) << testing::PrintToString(terminal.sent());
  for (unsigned char byte : terminal.sent()) EXPECT_LT(byte, 0x80);
}

struct colour_case {
  int vga;
  const char* sequence;  // xterm-256color's setaf for the matching curses colour
};

class terminal_colour_cases : public testing::TestWithParam<colour_case> {};

TEST_P(terminal_colour_cases, vga_colours_arrive_as_the_matching_terminal_colour) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.set_colour(GetParam().vga);
  screen.print_item("Farbe");
  front->poll_key(screen);
  ASSERT_TRUE(terminal.wait_for_sent("Farbe"));
  const std::string sent = terminal.sent();
  const size_t colour_at = sent.find(GetParam().sequence);
  ASSERT_NE(colour_at, std::string::npos) << GetParam().vga;
  EXPECT_LT(colour_at, sent.find("Farbe"));
}

INSTANTIATE_TEST_SUITE_P(colours, terminal_colour_cases,
                         testing::Values(colour_case{1, "\x1b[34m"}, colour_case{3, "\x1b[36m"},
                                         colour_case{4, "\x1b[31m"}, colour_case{6, "\x1b[33m"},
                                         colour_case{8, "\x1b[90m"}, colour_case{9, "\x1b[94m"},
                                         colour_case{12, "\x1b[91m"}, colour_case{14, "\x1b[93m"}));

TEST(terminal_front_end, eight_colour_terminal_shows_a_bright_colour_in_bold) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal, "xterm");
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.set_colour(14);
  screen.print_item("Gelb");
  front->poll_key(screen);
  ASSERT_TRUE(terminal.wait_for_sent("Gelb")) << testing::PrintToString(terminal.sent());
  const std::string sent = terminal.sent().substr(0, terminal.sent().find("Gelb"));
  EXPECT_NE(sent.find("33m"), std::string::npos) << sent;  // dark yellow
  EXPECT_NE(sent.find(";1m"), std::string::npos) << sent;  // made bright by bold
  EXPECT_EQ(sent.find("93m"), std::string::npos) << sent;
}

TEST(terminal_front_end, small_terminal_asks_to_be_enlarged) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(60, 20);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.print_item("Banner");
  front->poll_key(screen);
  ASSERT_TRUE(terminal.wait_for_sent("enlarge"));
  EXPECT_EQ(terminal.sent().find("Banner"), std::string::npos);
}

TEST(terminal_front_end, screen_changes_are_shown_at_most_about_sixty_times_a_second) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  front->poll_key(screen);
  int shown = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int step = 0; step < 2000; ++step) {
    screen.place_cursor(1, 1);
    screen.print_item("Schritt " + std::to_string(step) + "   ");
    terminal.forget_sent();
    front->screen_changed(screen);
    if (!terminal.sent().empty()) ++shown;  // the reader thread may lag: counts at most
  }
  // Twice the rate as margin: a frame read in two pieces counts twice.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto allowed =
      5 + 2 * std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 16;
  EXPECT_LE(shown, allowed);
  // A change the throttle held back shows at the latest when the caller waits for a key.
  screen.place_cursor(2, 1);
  screen.print_item("Fertig!");
  front->screen_changed(screen);
  front->poll_key(screen);
  EXPECT_TRUE(terminal.wait_for_sent("Fertig!"));
}

// As the converter's key loops poll, with the sleep between the polls.
std::string next_key_polled(front_end& front, const text_screen& screen) {
  for (;;) {
    front.wait_for_input(screen);
    std::string key = front.poll_key(screen);
    if (!key.empty() || front.window_closed()) return key;
  }
}

TEST(terminal_front_end_wait, sleeps_until_a_key_comes) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.print_item("Warte");
  const pid_t waiter = this_thread_id();
  typist typing(
      terminal,
      [&] {
        return terminal.wait_for_sent("Warte") &&
               pseudo_terminal::wait_until([&] { return thread_state(waiter) == 'S'; });
      },
      [&] { terminal.type("5"); });
  front->wait_for_input(screen);  // shows the screen, then sleeps
  EXPECT_EQ(front->poll_key(screen), "5");
  EXPECT_TRUE(typing.finish());
}

// The terminal tells of a new size with SIGWINCH, which may land on any
// thread; the sleeping one must wake and draw the screen anew all the same.
TEST(terminal_front_end_wait, resize_signalled_on_another_thread_wakes_it_to_redraw) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(60, 20);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  screen.print_item("Banner");
  const pid_t waiter = this_thread_id();
  typist typing(
      terminal,
      [&] {
        if (!terminal.wait_for_sent("enlarge") ||
            !pseudo_terminal::wait_until([&] { return thread_state(waiter) == 'S'; })) {
          return false;
        }
        terminal.resize(80, 25);  // raised on this thread
        return terminal.wait_for_sent("Banner");
      },
      [&] { terminal.type("5"); });
  EXPECT_EQ(next_key_polled(*front, screen), "5");
  EXPECT_TRUE(typing.finish());  // drawn anew before the key came
}

// A close signal handled on another thread never interrupts the sleep: only a
// wait that also watches for close signals ends.
TEST(terminal_front_end_wait, close_signal_on_another_thread_ends_the_sleep) {
  EXPECT_EXIT(
      {
        alarm(30);  // only a hang reaches it, also on a busy machine
        install_close_signals();
        pseudo_terminal terminal(80, 25);
        scoped_locale locale("C.UTF-8");
        std::string why_not;
        auto front =
            make_terminal_front_end_on(terminal.output(), terminal.input(), "xterm", why_not);
        if (!front) std::_Exit(3);
        const pid_t waiter = this_thread_id();
        std::thread signaller([waiter] {
          while (thread_state(waiter) != 'S') std::this_thread::yield();
          pthread_kill(pthread_self(), SIGTERM);
        });
        text_screen screen;
        front->wait_for_input(screen);
        signaller.join();
        std::_Exit(front->window_closed() ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

TEST(terminal_front_end, prompt_wait_ignores_keys_typed_before_it) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  front->poll_key(screen);
  terminal.type_and_settle("x");
  front->poll_key(screen);        // now in the key buffer
  terminal.type_and_settle("z");  // still in the terminal
  screen.write_bottom_row("Press any key to continue");
  typist typing(terminal, "Press any key", [&] { terminal.type("y"); });
  front->wait_for_new_key(screen);
  EXPECT_TRUE(typing.finish());  // typed after the prompt showed
  EXPECT_EQ(front->poll_key(screen), "");
}

// A key split after its ESC: the ESC alone became the Escape key once its
// wait ran out, and the rest of the key, however late, answers nothing.
TEST(terminal_front_end, rest_of_a_key_after_its_escape_timed_out_answers_nothing) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  terminal.type_and_settle("\x1b");
  EXPECT_EQ(front->poll_key(screen), "\x1b");
  terminal.type_and_settle("[2~5");
  EXPECT_EQ(front->poll_key(screen), "5");
  EXPECT_EQ(front->poll_key(screen), "");
}

// A key half typed before the prompt: its rest is no answer to the prompt.
TEST(terminal_front_end, prompt_wait_ignores_the_rest_of_a_key_begun_before_it) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  front->poll_key(screen);
  terminal.type_and_settle("\x1b[1");  // Alt+Up, its first half
  screen.write_bottom_row("Press any key to continue");
  const pid_t waiter = this_thread_id();
  std::atomic<bool> answer_typed{false};
  typist typing(terminal, "Press any key", [&] {
    const long long before = bytes_read_by_thread(waiter);
    terminal.type(";3A");
    // Taken, and the wait goes on: then the answer.
    if (pseudo_terminal::wait_until([&] {
          return bytes_read_by_thread(waiter) >= before + 3 && thread_state(waiter) == 'S';
        })) {
      answer_typed = true;
      terminal.type("y");
    }
  });
  front->wait_for_new_key(screen);
  const bool ended_by_the_answer = answer_typed;
  EXPECT_TRUE(typing.finish());
  EXPECT_TRUE(ended_by_the_answer);
}

TEST(terminal_front_end, prompt_wait_ends_when_the_window_is_closed) {
  pseudo_terminal terminal(80, 25);
  // In a child process: the close flag cannot be taken back.
  EXPECT_EXIT(
      {
        alarm(30);  // only a hang reaches it, also on a busy machine
        scoped_locale locale("C.UTF-8");
        std::string why_not;
        auto front =
            make_terminal_front_end_on(terminal.output(), terminal.input(), "xterm", why_not);
        if (!front) std::_Exit(3);
        text_screen screen;
        request_close();
        front->wait_for_new_key(screen);
        front->finish(screen);
        std::_Exit(front->window_closed() ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

struct answer_case {
  const char* name;
  std::string typed;
  bool yes;
};

class terminal_answer_cases : public testing::TestWithParam<answer_case> {};

TEST_P(terminal_answer_cases, error_box_takes_its_answer_typed_while_it_shows) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  front->poll_key(screen);
  terminal.type_and_settle("7");  // typed ahead: stays the converter's
  typist typing(terminal, "Unhandled Error #53", [&] { terminal.type(GetParam().typed); });
  const bool yes = front->ask_continue(screen, "Unhandled Error #53",
                                       "open_for_reading x\x1b[2J.wav\nFile not found\nContinue?");
  EXPECT_TRUE(typing.finish());
  EXPECT_EQ(yes, GetParam().yes);
  // The box text went out before the answer was read; the reader may still be behind.
  EXPECT_TRUE(terminal.wait_for_sent("x\xe2\x86\x90[2J.wav"));
  EXPECT_EQ(front->poll_key(screen), "7");
}

INSTANTIATE_TEST_SUITE_P(answers, terminal_answer_cases,
                         testing::Values(answer_case{"y", "y", true}, answer_case{"Y", "Y", true},
                                         answer_case{"enter", "\r", true},
                                         answer_case{"n", "n", false}, answer_case{"N", "N", false},
                                         answer_case{"other_keys_first",
                                                     "x1\x1bOA"
                                                     "n",
                                                     false},
                                         answer_case{"digits_then_yes", "29y", true}),
                         [](const testing::TestParamInfo<answer_case>& info) {
                           return info.param.name;
                         });

TEST(terminal_front_end, critical_box_is_acknowledged_by_a_key) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  typist typing(terminal, "Out of memory", [&] { terminal.type("\r"); });
  front->show_critical(screen, "Critical Error #7", "Out of memory");
  EXPECT_TRUE(typing.finish());
  EXPECT_NE(terminal.sent().find("Critical Error #7"), std::string::npos);
}

TEST(terminal_front_end, unknown_terminal_type_is_refused_with_its_name) {
  pseudo_terminal terminal(80, 25);
  const std::string locale_before = std::setlocale(LC_CTYPE, nullptr);
  std::string why_not;
  auto front = make_terminal_front_end_on(terminal.output(), terminal.input(),
                                          "no-such-terminal-zz", why_not);
  EXPECT_EQ(front, nullptr);
  EXPECT_NE(why_not.find("no-such-terminal-zz"), std::string::npos) << why_not;
  EXPECT_EQ(why_not.find('\n'), std::string::npos);
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), locale_before);
}

TEST(terminal_front_end, only_one_terminal_front_end_at_a_time) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal first(80, 25);
  pseudo_terminal second(80, 25);
  auto front = open_front_end(first);
  ASSERT_NE(front, nullptr);
  std::string why_not;
  EXPECT_EQ(make_terminal_front_end_on(second.output(), second.input(), "xterm", why_not), nullptr);
  EXPECT_FALSE(why_not.empty());
}

class terminal_restore_cases : public testing::TestWithParam<bool> {};

// finish() restores the terminal, and so does merely destroying the front end.
TEST_P(terminal_restore_cases, terminal_modes_come_back) {
  const bool call_finish = GetParam();
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  ASSERT_TRUE(terminal.modes().c_lflag & ECHO);
  ASSERT_TRUE(terminal.modes().c_lflag & ICANON);
  ASSERT_TRUE(terminal.modes().c_iflag & IXON);
  {
    auto front = open_front_end(terminal);
    ASSERT_NE(front, nullptr);
    text_screen screen;
    front->poll_key(screen);
    EXPECT_FALSE(terminal.modes().c_lflag & ECHO);
    EXPECT_FALSE(terminal.modes().c_lflag & ICANON);
    EXPECT_TRUE(terminal.modes().c_lflag & ISIG);   // Ctrl+C stays a signal
    EXPECT_FALSE(terminal.modes().c_iflag & IXON);  // Ctrl+S stops no output
    if (call_finish) {
      front->finish(screen);
      EXPECT_TRUE(terminal.modes().c_lflag & ECHO);
      EXPECT_TRUE(terminal.modes().c_iflag & IXON);
    }
  }
  EXPECT_TRUE(terminal.modes().c_lflag & ECHO);
  EXPECT_TRUE(terminal.modes().c_lflag & ICANON);
  EXPECT_TRUE(terminal.modes().c_iflag & IXON);
  EXPECT_TRUE(terminal.wait_for_sent("\x1b[?1049l"));  // out of the alternate screen
}

INSTANTIATE_TEST_SUITE_P(ways_out, terminal_restore_cases, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "finish" : "destructor";
                         });

struct crash_case {
  const char* name;
  void (*crash)();
  int signal_number;
};

// Killed by the signal; or, under a sanitizer that reports the crash itself,
// exited with a code of its own (3 and 4 are this test's failure marks).
std::function<bool(int)> died_of_a_crash(int signal_number) {
  return [signal_number](int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == signal_number;
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3 &&
           WEXITSTATUS(status) != 4;
  };
}

class terminal_crash_cases : public testing::TestWithParam<crash_case> {};

// A program that dies in the middle still hands the terminal back in its shell modes.
TEST_P(terminal_crash_cases, terminal_is_restored_on_the_way_down) {
  // The child must use this very terminal, not one of a re-run of the test.
  GTEST_FLAG_SET(death_test_style, "fast");
  pseudo_terminal terminal(80, 25);
  EXPECT_EXIT(
      {
        alarm(30);  // only a hang reaches it, also on a busy machine
        scoped_locale locale("C.UTF-8");
        std::string why_not;
        auto front =
            make_terminal_front_end_on(terminal.output(), terminal.input(), "xterm", why_not);
        if (!front || (terminal.modes().c_lflag & ECHO) || (terminal.modes().c_iflag & IXON)) {
          std::_Exit(3);
        }
        GetParam().crash();
        std::_Exit(4);
      },
      died_of_a_crash(GetParam().signal_number), "");
  ASSERT_TRUE(terminal.wait_for_sent("\x1b[?1049h"));  // the child did take it over
  EXPECT_TRUE(terminal.modes().c_lflag & ECHO);
  EXPECT_TRUE(terminal.modes().c_lflag & ICANON);
  EXPECT_TRUE(terminal.modes().c_iflag & IXON);
  EXPECT_TRUE(terminal.wait_for_sent("\x1b[?1049l"));
}

void throw_unexpected() {
  throw std::runtime_error("unexpected");
}
void (*volatile thrower)() = throw_unexpected;
void throw_past_noexcept() noexcept {
  thrower();
}
void fault() {
  raise(SIGSEGV);
}
void abort_now() {
  std::abort();
}

INSTANTIATE_TEST_SUITE_P(
    crashes, terminal_crash_cases,
    testing::Values(crash_case{"uncaught_exception", throw_past_noexcept, SIGABRT},
                    crash_case{"segmentation_fault", fault, SIGSEGV},
                    crash_case{"abort", abort_now, SIGABRT}),
    [](const testing::TestParamInfo<crash_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform

namespace platform {
namespace {

const char* const terminal_types[] = {"xterm-256color", "screen", "vt100", "linux", "ansi"};

// Keys a terminal type does not describe are read whole all the same: Shift
// keeps a cursor key; with Ctrl or Alt (also as a leading ESC) it gives nothing.
TEST(terminal_front_end_hostile, modified_cursor_keys_on_every_terminal_type) {
  for (const char* type : terminal_types) {
    EXPECT_EQ(keys_for("\x1b[1;2A\x1b[1;2B\x1b[1;5C\x1b[1;3D\x1b[1;6A\x1b\x1b[D\x1b\x1bOC"
                       "7",
                       type),
              (std::vector<std::string>{key_up, key_down, "7"}))
        << type;
  }
}

// Editing and function keys, mouse reports and paste markers: whether the
// type describes them or not, they give nothing, none of their bytes is a
// key, and the key typed after them is.
TEST(terminal_front_end_hostile, no_byte_of_a_sequence_is_a_key_on_any_terminal_type) {
  const char* const sequences[] = {"\x1b[3~",       "\x1b[2~",       "\x1b[1~",       "\x1b[4~",
                                   "\x1b[5~",       "\x1b[15~",      "\x1b[24~",      "\x1b[[E",
                                   "\x1bOP",        "\x1b[<0;1;19M", "\x1b[<0;1;19m", "\x1b[M 12",
                                   "\x1b[32;1;19M", "\x1b[200~",     "\x1b[201~",     "\x1b[?1;2c"};
  for (const char* type : terminal_types) {
    for (const char* sequence : sequences) {
      EXPECT_EQ(keys_for(std::string(sequence) + "7", type), std::vector<std::string>{"7"})
          << type << " " << testing::PrintToString(std::string(sequence));
    }
  }
}

// tmux's own terminal type describes no keypad Enter; tmux sends it as ESC O M all the same.
TEST(terminal_front_end_hostile, keypad_enter_is_enter_on_every_terminal_type) {
  for (const char* type : {"xterm-256color", "tmux-256color", "screen", "vt100"}) {
    EXPECT_EQ(keys_for("\x1bOM", type), std::vector<std::string>{key_enter}) << type;
  }
}

TEST(terminal_front_end_hostile, keypad_enter_answers_the_error_box_with_yes) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal, "tmux-256color");
  ASSERT_NE(front, nullptr);
  text_screen screen;
  typist typing(terminal, "Unhandled Error #53", [&] {
    terminal.type("\x1bOM");
    // Taken for no answer, the sequence leaves the box to this "n".
    if (terminal.wait_until_read()) terminal.type("n");
  });
  EXPECT_TRUE(front->ask_continue(screen, "Unhandled Error #53", "File not found\nContinue?"));
  EXPECT_TRUE(typing.finish());
}

// Keys typed while only the request to enlarge shows are not acted on; once
// the terminal is large enough again, keys count.
TEST(terminal_front_end_hostile, keys_typed_while_the_terminal_is_too_small_are_dropped) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(60, 20);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  EXPECT_EQ(front->poll_key(screen), "");
  ASSERT_TRUE(terminal.wait_for_sent("enlarge"));
  terminal.type_and_settle("7\x1b[A");
  EXPECT_EQ(front->poll_key(screen), "");
  ASSERT_TRUE(terminal.wait_until_read());
  terminal.resize(80, 25);
  EXPECT_EQ(front->poll_key(screen), "");  // the resize, and the screen drawn anew
  terminal.type_and_settle("8");
  EXPECT_EQ(front->poll_key(screen), "8");
}

TEST(terminal_front_end_hostile, error_box_is_not_answered_blind_while_the_terminal_is_too_small) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(60, 20);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  std::atomic<bool> box_seen{false};
  std::thread typist([&] {
    if (terminal.wait_for_sent("enlarge")) {
      terminal.type("y");
      if (terminal.wait_until_read()) {
        terminal.forget_sent();
        terminal.resize(80, 25);
        box_seen = terminal.wait_for_sent("Unhandled Error #53");
      }
    }
    terminal.type("n");  // also ends a box that was waited on in vain
  });
  EXPECT_FALSE(front->ask_continue(screen, "Unhandled Error #53", "File not found\nContinue?"));
  typist.join();
  EXPECT_TRUE(box_seen);
}

TEST(terminal_front_end_hostile, enlarge_request_wraps_to_the_width) {
  scoped_locale locale("C.UTF-8");
  pseudo_terminal terminal(20, 10);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  front->poll_key(screen);
  EXPECT_TRUE(terminal.wait_for_sent("80 x 25 characters.")) << terminal.sent();
}

struct box_name_case {
  const char* name;
  const char* locale;
  std::string shown;
};

void PrintTo(const box_name_case& item, std::ostream* out) {
  *out << item.name;
}

class terminal_box_names : public testing::TestWithParam<box_name_case> {};

// A file name in UTF-8 reads in the box as the user named it; its control
// bytes stay glyphs, and without a UTF-8 locale every byte is a look-alike.
TEST_P(terminal_box_names, error_box_shows_a_utf8_name_as_such) {
  scoped_locale locale(GetParam().locale);
  pseudo_terminal terminal(80, 25);
  auto front = open_front_end(terminal);
  ASSERT_NE(front, nullptr);
  text_screen screen;
  typist typing(terminal, "Unhandled Error #53", [&] { terminal.type("n"); });
  EXPECT_FALSE(front->ask_continue(screen, "Unhandled Error #53",
                                   "open_for_reading \"M\xc3\xa4"
                                   "dchen\x1b[2J\xe4.wav\""));
  EXPECT_TRUE(typing.finish());
  EXPECT_TRUE(terminal.wait_for_sent(GetParam().shown)) << terminal.sent();
}

INSTANTIATE_TEST_SUITE_P(locales, terminal_box_names,
                         testing::Values(box_name_case{"unicode", "C.UTF-8",
                                                       "M\u00e4"
                                                       "dchen\u2190[2J\u03a3.wav"},
                                         box_name_case{"ascii", "C", "M+ndchen<[2JS.wav"}),
                         [](const testing::TestParamInfo<box_name_case>& info) {
                           return info.param.name;
                         });

// The emulator went away without a SIGHUP: the end of the input closes the
// window, rather than the wait for a key going round at full speed.
TEST(terminal_front_end_hostile, terminal_gone_without_sighup_closes_the_window) {
  // In a child process, so that a wait that never ends fails by the alarm; the
  // terminal is the child's own, so that no other process holds its master side.
  EXPECT_EXIT(
      {
        alarm(30);  // only a hang reaches it, also on a busy machine
        pseudo_terminal terminal(80, 25);
        scoped_locale locale("C.UTF-8");
        std::string why_not;
        auto front =
            make_terminal_front_end_on(terminal.output(), terminal.input(), "xterm", why_not);
        if (!front) std::_Exit(3);
        text_screen screen;
        if (front->poll_key(screen) != "" || front->window_closed()) std::_Exit(4);
        terminal.hang_up();
        front->wait_for_new_key(screen);
        if (!front->window_closed()) std::_Exit(5);
        if (front->ask_continue(screen, "Unhandled Error #53", "Continue?")) std::_Exit(6);
        if (front->poll_key(screen) != "") std::_Exit(7);
        front->finish(screen);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
