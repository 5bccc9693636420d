#include "platform/terminal/resize_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

int wake_pipe[2] = {-1, -1};
struct sigaction previous_action {};

extern "C" void on_resize(int number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if ((previous_action.sa_flags & SA_SIGINFO) != 0) {
    if (previous_action.sa_sigaction != nullptr)
      previous_action.sa_sigaction(number, info, context);
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(number);
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

void watch_resizes() {
  if (wake_pipe[0] >= 0) return;
  if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;  // then a resize shows with the next key
    return;
  }
  struct sigaction action {};
  action.sa_sigaction = on_resize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGWINCH, &action, &previous_action);
}

int resize_signal_descriptor() {
  return wake_pipe[0];
}

bool clear_resize_signal() {
  if (wake_pipe[0] < 0) return false;
  std::array<char, 64> bytes{};
  bool changed = false;
  while (::read(wake_pipe[0], bytes.data(), bytes.size()) > 0) changed = true;
  return changed;
}

}  // namespace platform
