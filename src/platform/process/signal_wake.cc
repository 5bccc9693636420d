/*
 * A pipe that a signal handler writes one byte into, so that a wait on its read end wakes; clear
 * drains it, and pass_to_previous_action hands a signal on to an earlier handler.
 */
#include "platform/process/signal_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {

bool signal_wake_pipe::open() {
  // A second open keeps the first pipe; on failure both ends stay -1, so wake and clear do
  // nothing.
  if (ends_[0] >= 0) return true;
  if (::pipe2(ends_, O_NONBLOCK | O_CLOEXEC) == 0) return true;
  ends_[0] = ends_[1] = -1;
  return false;
}

void signal_wake_pipe::wake() const {
  if (ends_[1] < 0) return;
  // errno is saved because this runs in signal handlers; a failed write to a full pipe is ignored,
  // since the pipe is readable already.
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(ends_[1], &byte, 1);
  errno = saved_errno;
}

bool signal_wake_pipe::clear() const {
  if (ends_[0] < 0) return false;
  const int saved_errno = errno;
  std::array<char, 64> bytes{};
  // Reads until the non-blocking pipe is empty; true if any byte was waiting.
  bool woken = false;
  while (::read(ends_[0], bytes.data(), bytes.size()) > 0) woken = true;
  errno = saved_errno;
  return woken;
}

bool pass_to_previous_action(const struct sigaction& previous, int number, siginfo_t* info,
                             void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction == nullptr) return false;
    previous.sa_sigaction(number, info, context);
    return true;
  }
  // False tells the caller that no handler ran.
  if (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN) return false;
  previous.sa_handler(number);
  return true;
}

}  // namespace platform
