/*
 * Routes SIGWINCH through a wake pipe, so a wait on a descriptor notices a resize while the
 * previous handler still runs.
 */
#include "platform/terminal/resize_signal.h"

#include <csignal>

#include "platform/process/signal_wake.h"

namespace platform {
namespace {

signal_wake_pipe resize_wake;
struct sigaction previous_action {};

extern "C" void on_resize(int number, siginfo_t* info, void* context) {
  // The previous handler runs first, so curses has noted the new size before a waiting thread
  // wakes.
  pass_to_previous_action(previous_action, number, info, context);
  resize_wake.wake();
}

}  // namespace

void watch_resizes() {
  // A second call finds the pipe open and installs nothing more.
  if (resize_wake.descriptor() >= 0) return;
  if (!resize_wake.open()) return;  // then a resize shows with the next look at the size
  struct sigaction action {};
  action.sa_sigaction = on_resize;
  sigemptyset(&action.sa_mask);
  // SA_SIGINFO selects the three-argument handler, whose info and context pass on to the previous
  // action.
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGWINCH, &action, &previous_action);
}

int resize_signal_descriptor() {
  return resize_wake.descriptor();
}

bool clear_resize_signal() {
  return resize_wake.clear();
}

}  // namespace platform
