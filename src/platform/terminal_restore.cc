#include "platform/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

#include "platform/curses_wide.h"

namespace platform {
namespace {

volatile std::sig_atomic_t curses_active = 0;
int restore_output = -1;
int restore_input = -1;
termios shell_modes{};
bool have_shell_modes = false;
// What endwin would send, prepared beforehand for the crash path, which may
// only use async-signal-safe calls.
std::array<char, 256> leave_sequence{};
size_t leave_length = 0;

constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The other signals whose default action ends the process, but for the close
// signals (a flag, then a clean end) and SIGPIPE and SIGXFSZ (ignored, so that
// a failed write is reported). The real-time signals join them at install time.
constexpr std::array ending_signals = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGSYS, SIGTRAP,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
std::array<struct sigaction, crash_signals.size()> previous_crash_actions{};
std::terminate_handler previous_terminate = nullptr;

extern "C" void restore_at_exit() {
  end_curses();
}

void restore_on_terminate() {
  end_curses();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

// The crash path's end_curses: the prepared sequence and the saved modes only.
void leave_curses_in_signal_handler() {
  if (curses_active == 0) return;
  curses_active = 0;
  if (leave_length > 0) {
    [[maybe_unused]] const ssize_t written =
        write(restore_output, leave_sequence.data(), leave_length);
  }
  if (have_shell_modes) tcsetattr(restore_input, TCSANOW, &shell_modes);
}

void call_previous_action(const struct sigaction& previous, int number, siginfo_t* info,
                          void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(number, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(number);
    return;
  }
  signal(number, SIG_DFL);
  raise(number);
}

extern "C" void on_crash_signal(int number, siginfo_t* info, void* context) {
  leave_curses_in_signal_handler();
  // Then whatever handled the signal before (a sanitizer, say), or the default action.
  for (size_t i = 0; i < crash_signals.size(); ++i) {
    if (crash_signals[i] != number) continue;
    call_previous_action(previous_crash_actions[i], number, info, context);
    return;
  }
}

// Leaves curses, then dies of the same signal, so the shell sees the usual status.
extern "C" void on_ending_signal(int number) {
  leave_curses_in_signal_handler();
  signal(number, SIG_DFL);
  raise(number);  // blocked until the handler returns, then the default action
}

// A terminfo string without its padding ("$<5>"), appended to the leave sequence.
void add_leave_string(const char* capability) {
  const char* text = tigetstr(capability);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (leave_length < leave_sequence.size()) leave_sequence[leave_length++] = *p;
  }
}

void prepare_leave_sequence() {
  leave_length = 0;
  for (const char* capability : {"sgr0", "rmkx", "cnorm", "rmcup"}) add_leave_string(capability);
}

void install_crash_handlers() {
  for (size_t i = 0; i < crash_signals.size(); ++i) {
    struct sigaction action {};
    action.sa_sigaction = on_crash_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(crash_signals[i], &action, &previous_crash_actions[i]);
  }
}

// Only where the default action still stands: a signal the user's shell
// ignores stays ignored, and a handler someone installed stays theirs.
void install_ending_handler(int number) {
  struct sigaction current {};
  if (sigaction(number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigfillset(&action.sa_mask);  // one restore at a time
  action.sa_flags = 0;
  sigaction(number, &action, nullptr);
}

void install_ending_handlers() {
  for (int number : ending_signals) install_ending_handler(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) install_ending_handler(number);
}

void install_restorers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_at_exit);
  previous_terminate = std::set_terminate(restore_on_terminate);
  install_crash_handlers();
  install_ending_handlers();
}

}  // namespace

void save_shell_modes(int input) {
  have_shell_modes = tcgetattr(input, &shell_modes) == 0;
}

void guard_curses_session(int output, int input) {
  prepare_leave_sequence();
  restore_output = output;
  restore_input = input;
  curses_active = 1;
  install_restorers();
}

void end_curses() {
  if (curses_active == 0) return;
  curses_active = 0;
  endwin();
}

}  // namespace platform
