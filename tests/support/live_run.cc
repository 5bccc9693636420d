/*
 * Drives a child process through pipes while it runs: keys go to its standard input, and its
 * standard error is gathered into err_text_ whenever the test waits. Every wait shares one
 * deadline counted from construction. finish closes the input, drains both output streams to their
 * end, killing the child if the deadline passes, and then reaps it. The destructor kills and reaps
 * a child that finish never reaped.
 */
#include "support/live_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace test_support {
namespace {

// The steady clock, so a change of the wall clock cannot stretch or cut the timeout.
long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// False at the end of the stream.
bool read_into(int descriptor, std::string& text) {
  char buffer[4096];
  // This can block, so callers read only after poll reported the descriptor ready or hung up.
  const ssize_t got = read(descriptor, buffer, sizeof buffer);
  if (got > 0) text.append(buffer, static_cast<size_t>(got));
  return got > 0;
}

}  // namespace

// start_child fills the three pipe pairs; only the write end of the input and the read ends of the
// two outputs are kept.
live_run::live_run(const std::vector<std::string>& arguments, const process_options& options)
    : options_(options), started_ms_(now_ms()) {
  int in[2], out[2], err[2];
  child_ = start_child(arguments, options, in, out, err);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
}

live_run::~live_run() {
  if (child_ > 0) {
    // SIGKILL before waitpid, so the wait cannot hang on a child still waiting for input.
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  for (int descriptor : {in_, out_, err_}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void live_run::type(const std::string& keys) {
  if (write(in_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
}

bool live_run::wait_until_keys_taken() {
  while (!waited_too_long()) {
    int waiting = 0;
    // FIONREAD reports the bytes still unread in the pipe, so zero means the child has read every
    // key.
    if (ioctl(in_, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
    // Draining standard error while waiting keeps the child from blocking on a full error pipe.
    if (!gather_messages(20)) return false;
  }
  return false;
}

bool live_run::wait_for_message(const std::string& text) {
  while (!waited_too_long()) {
    if (err_text_.find(text) != std::string::npos) return true;
    if (!gather_messages(20)) return false;
  }
  return false;
}

process_result live_run::finish() {
  close(in_);
  in_ = -1;
  process_result result;
  // poll ignores a negative descriptor, so a standard error that already ended is left out.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_ended_ ? -1 : err_, POLLIN, 0}};
  int open_streams = err_ended_ ? 1 : 2;
  while (open_streams > 0) {
    // After the deadline the child is killed, and the loop still runs until its pipes report their
    // end.
    if (waited_too_long()) kill(child_, SIGKILL);
    // A timeout or an error of poll just goes round again, so the deadline is checked once more.
    if (poll(fds, 2, 20) <= 0) continue;
    for (pollfd& fd : fds) {
      if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
      // A read of 0 or an error drops that stream from the poll set.
      if (!read_into(fd.fd, fd.fd == out_ ? result.out : err_text_)) {
        fd.fd = -1;
        --open_streams;
      }
    }
  }
  close(out_);
  close(err_);
  out_ = err_ = -1;
  result.err = err_text_;
  int status = 0;
  waitpid(child_, &status, 0);
  child_ = -1;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

bool live_run::waited_too_long() const {
  // timeout_seconds covers the whole run, not each single wait.
  return now_ms() - started_ms_ > options_.timeout_seconds * 1000LL;
}

bool live_run::gather_messages(int wait_ms) {
  if (err_ended_) return false;
  pollfd fd{err_, POLLIN, 0};
  if (poll(&fd, 1, wait_ms) > 0 && (fd.revents & (POLLIN | POLLHUP))) {
    // A read that ends the stream sets err_ended_. From then on every wait that gathers messages
    // returns false.
    err_ended_ = !read_into(err_, err_text_);
  }
  return !err_ended_;
}

}  // namespace test_support
