#include "platform/process/close_signals.h"

#include <csignal>
#include <initializer_list>

#include "platform/process/signal_wake.h"

namespace platform {
namespace {

volatile std::sig_atomic_t close_flag = 0;
// Stays readable once a close signal came: every later wait wakes at once.
signal_wake_pipe close_wake;

extern "C" void on_close_signal(int) {
  close_flag = 1;
  close_wake.wake();
}

}  // namespace

void install_close_signals() {
  close_wake.open();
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
  return close_wake.descriptor();
}

void request_close() {
  close_flag = 1;
  close_wake.wake();
}

}  // namespace platform
