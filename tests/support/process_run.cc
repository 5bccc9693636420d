/*
 * Starts the converter binary as a child process connected by three pipes. In the child, run_child
 * applies process_options before exec; in the parent, run_program_binary feeds standard input,
 * polls standard output and error, and reaps the child. While it polls, it enforces a timeout.
 * Once the child is seen blocked reading standard input, it can write extra input or send a
 * signal. start_child must have filled the pipe arrays before any reading or writing on them.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/fault_injection.h"
#include "support/proc_hiding.h"
#include "support/sleeping_call.h"

namespace test_support {
namespace {

// Each failed setup step ends the child with its own code: 126 for the directory, 123 for /proc,
// 124 for fault injection, 125 for identity and 127 for exec, so a test can tell which step
// failed.
[[noreturn]] void run_child(const std::vector<std::string>& arguments,
                            const process_options& options, int in, int out, int err) {
  // The pipes were made with O_CLOEXEC, but dup2 gives descriptors 0, 1 and 2 without that flag,
  // so only these copies survive exec.
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  default_signal_dispositions();
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
    _exit(126);
  if (options.working_directory_descriptor >= 0 &&
      fchdir(options.working_directory_descriptor) != 0)
    _exit(126);
  // Runs after the chdir, so the child stays in a directory that no longer exists; rmdir fails
  // unless the directory is empty.
  if (options.working_directory_removed && rmdir(options.working_directory.c_str()) != 0)
    _exit(126);
  // Soft and hard limits are set to the same value, so the program cannot raise its own limit
  // again.
  if (options.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.proc_hidden && !hide_proc()) _exit(123);
  const bool faults = options.without_holes || options.failing_read_at >= 0;
  if (faults && !inject_file_faults(options.without_holes, options.failing_read_at)) _exit(124);
  // Only root may change its identity; any other user counts permissions already.
  if (options.as_nobody && geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
        setuid(nobody->pw_uid) != 0) {
      _exit(125);
    }
  }
  // Last, so that nothing the child opens on its way takes their place.
  for (int descriptor : options.closed_descriptors) close(descriptor);
  exec_converter(arguments);
}

// Stops at the first failed or empty write, such as EPIPE once the child has closed its input, and
// leaves the rest unsent.
void write_all(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
}

}  // namespace

// The test process ignores SIGPIPE, and an ignored signal stays ignored across exec.
void default_signal_dispositions() {
  // Covers signal numbers 1 to NSIG-1 and skips SIGKILL and SIGSTOP, whose handling cannot be
  // changed.
  for (int number = 1; number < NSIG; ++number) {
    if (number != SIGKILL && number != SIGSTOP) signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void exec_converter(const std::vector<std::string>& arguments) {
  default_signal_dispositions();
  std::vector<char*> argv;
  const std::string program = ZELTORIN_BINARY;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // execv returns only on failure, so exit code 127 means the binary could not be run.
  execv(program.c_str(), argv.data());
  _exit(127);
}

pid_t start_child(const std::vector<std::string>& arguments, const process_options& options,
                  int (&in)[2], int (&out)[2], int (&err)[2]) {
  // O_CLOEXEC keeps the test's own pipe ends out of any program a child execs.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
  // Ignored so that a write to a child that has closed its input fails with EPIPE instead of
  // killing the test.
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) run_child(arguments, options, in[0], out[1], err[1]);
  // The parent closes the child's ends, so its reads see end of file once the child side closes
  // its copies.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  return child;
}

std::vector<std::string> process_result::rows() const {
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

process_result run_program_binary(const std::vector<std::string>& arguments,
                                  const std::string& input, const process_options& options) {
  int in[2], out[2], err[2];
  const pid_t child = start_child(arguments, options, in, out, err);
  // Closed before the child could write: its writes fail with EPIPE.
  if (options.output_closed) close(out[0]);
  if (options.error_closed) close(err[0]);
  write_all(in[1], input);
  // Extra input or a signal still to come keeps standard input open until the child is seen
  // blocked on it.
  bool input_pending = !options.input_when_waiting.empty() || options.signal_when_waiting != 0;
  bool input_open = true;
  auto close_input = [&] {
    if (input_open) close(in[1]);
    input_open = false;
  };
  if (!options.keep_input_open && !input_pending) close_input();

  process_result result;
  const auto start = std::chrono::steady_clock::now();
  pollfd fds[2] = {{options.output_closed ? -1 : out[0], POLLIN, 0},
                   {options.error_closed ? -1 : err[0], POLLIN, 0}};
  // A closed stream goes to poll as -1, which poll skips, and it does not count as open.
  int open_streams = (fds[0].fd >= 0) + (fds[1].fd >= 0);
  // With no stream left to read, the end of the child is what ends the wait.
  int status = 0;
  bool reaped = false;
  const auto child_ended = [&] {
    if (!reaped && waitpid(child, &status, WNOHANG) == child) reaped = true;
    return reaped;
  };
  // Because of short-circuit evaluation, child_ended runs only after both streams are done. Its
  // WNOHANG wait lets the timeout still fire while the child lingers.
  while (open_streams > 0 || !child_ended()) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // Once past the timeout, SIGKILL is sent again on every pass until the pipes close and the
    // child is reaped.
    if (elapsed > options.timeout_seconds * 1000L) kill(child, SIGKILL);
    if (input_pending && blocked_reading_standard_input(child)) {
      if (options.signal_when_waiting != 0) {
        kill(child, options.signal_when_waiting);
      } else {
        write_all(in[1], options.input_when_waiting);
        if (!options.keep_input_open) close_input();
      }
      input_pending = false;
      result.waited_for_input = true;
    }
    // The 20 ms limit lets the timeout and input checks run even while the child writes nothing.
    if (poll(fds, 2, 20) <= 0) continue;
    for (pollfd& fd : fds) {
      // POLLHUP counts too, so a closed writer is read once, returns 0, and its stream is dropped.
      if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t got = read(fd.fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fd.fd);
        fd.fd = -1;
        --open_streams;
      } else {
        (fd.fd == out[0] ? result.out : result.err).append(buffer, static_cast<size_t>(got));
      }
    }
  }
  close_input();
  if (!reaped) waitpid(child, &status, 0);
  // When the child died by a signal, such as the timeout's SIGKILL, exit_code stays -1 and signal
  // holds the signal's number.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace test_support
