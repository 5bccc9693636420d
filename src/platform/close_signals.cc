#include "platform/close_signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

volatile std::sig_atomic_t close_flag = 0;

extern "C" void on_close_signal(int) {
  close_flag = 1;
}

}  // namespace

void install_close_signals() {
  struct sigaction action {};
  action.sa_handler = on_close_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal_number, &action, nullptr);
  // A reader that went away shows as a failed write, which closes the window.
  std::signal(SIGPIPE, SIG_IGN);
}

bool close_requested() {
  return close_flag != 0;
}

void request_close() {
  close_flag = 1;
}

}  // namespace platform
