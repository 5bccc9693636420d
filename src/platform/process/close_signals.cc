#include "platform/process/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

volatile std::sig_atomic_t close_flag = 0;
// Written to by the handler, so that a wait that began just before the signal
// (too late to see the flag, too early to be interrupted) still wakes.
int wake_pipe[2] = {-1, -1};

void wake_waiters() {
  if (wake_pipe[1] < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

extern "C" void on_close_signal(int) {
  close_flag = 1;
  wake_waiters();
}

}  // namespace

void install_close_signals() {
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;  // then only the flag and EINTR tell
  }
  struct sigaction action {};
  action.sa_handler = on_close_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
  // A write into a closed pipe or past the file size limit then fails with
  // EPIPE or EFBIG, which the program reports, instead of killing it with the
  // terminal left in the program's modes.
  for (int signal_number : {SIGPIPE, SIGXFSZ}) std::signal(signal_number, SIG_IGN);
}

bool close_requested() {
  return close_flag != 0;
}

int close_signal_descriptor() {
  return wake_pipe[0];
}

void request_close() {
  close_flag = 1;
  wake_waiters();
}

}  // namespace platform
