#include "platform/terminal/terminal_restore.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

#include "platform/process/signal_wake.h"
#include "platform/terminal/curses_wide.h"

namespace platform {
namespace {

// Set from the first change curses may make to the terminal until the modes
// are back; the handlers restore only while it is.
volatile std::sig_atomic_t curses_active = 0;
int restore_output = -1;
int restore_input = -1;
termios shell_modes{};
bool have_shell_modes = false;
// What endwin would send, prepared beforehand for the crash path, which may
// only use async-signal-safe calls. Empty until curses has read the terminal type.
std::array<char, 256> leave_sequence{};
volatile std::sig_atomic_t leave_length = 0;
// The signal mask from before the set-up, while the ending signals wait.
sigset_t mask_before_set_up{};
bool setting_up = false;
// Kept for the whole process: the signal handlers run on it.
char* alternate_stack = nullptr;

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
  if (pass_to_previous_action(previous, number, info, context)) return;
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

// A terminfo string without its padding ("$<5>"), appended to the leave
// sequence at `length`; gives the new length.
size_t add_leave_string(const char* capability, size_t length) {
  const char* text = tigetstr(capability);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return length;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (length < leave_sequence.size()) leave_sequence[length++] = *p;
  }
  return length;
}

// Only the complete sequence counts for a crash that comes while it is made.
void prepare_leave_sequence() {
  leave_length = 0;
  size_t length = 0;
  for (const char* capability : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    length = add_leave_string(capability, length);
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  leave_length = static_cast<std::sig_atomic_t>(length);
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : ending_signals) sigaddset(&set, number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

// Makes the ending signals wait; gives the mask to go back to.
sigset_t hold_ending_signals() {
  const sigset_t ending = ending_signal_set();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  return before;
}

// Back to `before`: a signal that waited comes now.
void let_ending_signals_in(const sigset_t& before) {
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// The handlers run on a stack of their own, so that a stack overflow leaves
// them room. One that is there already, a sanitizer's, serves as well.
void use_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
  alternate_stack = new char[size];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = size;
  sigaltstack(&stack, nullptr);
}

void install_crash_handlers() {
  for (size_t i = 0; i < crash_signals.size(); ++i) {
    struct sigaction action {};
    action.sa_sigaction = on_crash_signal;
    sigfillset(&action.sa_mask);  // no ending signal cuts the restore short
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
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
  action.sa_flags = SA_ONSTACK;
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
  use_alternate_stack();
  std::atexit(restore_at_exit);
  previous_terminate = std::set_terminate(restore_on_terminate);
  install_crash_handlers();
  install_ending_handlers();
}

}  // namespace

void prepare_curses_session(int output, int input) {
  mask_before_set_up = hold_ending_signals();
  setting_up = true;
  have_shell_modes = tcgetattr(input, &shell_modes) == 0;
  restore_output = output;
  restore_input = input;
  leave_length = 0;
  install_restorers();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  curses_active = 1;
}

void guard_curses_session() {
  prepare_leave_sequence();
  if (setting_up) let_ending_signals_in(mask_before_set_up);
  setting_up = false;
}

void cancel_curses_session() {
  curses_active = 0;
  if (setting_up) let_ending_signals_in(mask_before_set_up);
  setting_up = false;
}

void end_curses() {
  if (curses_active == 0) return;
  const sigset_t before = hold_ending_signals();
  endwin();
  curses_active = 0;
  let_ending_signals_in(before);
}

}  // namespace platform
