#include "support/process_run.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/sleeping_call.h"

namespace test_support {
namespace {

// Faults of the file system, made by failing system calls: with
// `without_holes` every fallocate fails with EOPNOTSUPP (a file system that
// cannot punch holes); with `failing_read_at` a pread at that offset fails
// with EIO. Only system call numbers are looked at: enough for a test, which
// runs native code only.
bool inject_file_faults(const process_options& options) {
  const auto offset = static_cast<unsigned long long>(options.failing_read_at);
  constexpr unsigned offset_low = offsetof(seccomp_data, args) + 3 * sizeof(uint64_t);
  std::vector<sock_filter> rules = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  if (options.without_holes) {
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 0, 1));
    rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
  }
  if (options.failing_read_at >= 0) {
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pread64, 0, 5));
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset_low));
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(offset), 0, 3));
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset_low + 4));
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(offset >> 32), 0, 1));
    rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO));
  }
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(rules.size()), rules.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool write_text(const char* path, const std::string& text) {
  const int descriptor = open(path, O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool written = write(descriptor, text.data(), text.size()) == ssize_t(text.size());
  return close(descriptor) == 0 && written;
}

// A user namespace (so that no privilege is needed) in which the process
// keeps its own ids, and a mount namespace in which an empty file system
// lies over /proc.
bool hide_proc() {
  const std::string uid = std::to_string(geteuid());
  const std::string gid = std::to_string(getegid());
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && write_text("/proc/self/setgroups", "deny") &&
         write_text("/proc/self/uid_map", uid + " " + uid + " 1") &&
         write_text("/proc/self/gid_map", gid + " " + gid + " 1") &&
         mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0 &&
         access("/proc/self", F_OK) != 0;
}

[[noreturn]] void run_child(const std::vector<std::string>& arguments,
                            const process_options& options, int in, int out, int err) {
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  default_signal_dispositions();
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
    _exit(126);
  if (options.working_directory_descriptor >= 0 &&
      fchdir(options.working_directory_descriptor) != 0)
    _exit(126);
  if (options.working_directory_removed && rmdir(options.working_directory.c_str()) != 0)
    _exit(126);
  if (options.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.proc_hidden && !hide_proc()) _exit(123);
  const bool faults = options.without_holes || options.failing_read_at >= 0;
  if (faults && !inject_file_faults(options)) _exit(124);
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

void write_all(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
}

// Blocked in the read of standard input (a read of a pipe sleeps only when
// the pipe is empty), or in the wait for it: the pipe front end waits in a
// poll of its input without a time limit.
bool blocked_reading_standard_input(pid_t child) {
  const std::optional<sleeping_call> call = sleeping_in(child);
  if (!call) return false;
  if (call->number == SYS_read) return call->first == "0x0";
  return poll_without_time_limit(*call);
}

}  // namespace

bool proc_can_be_hidden() {
  const pid_t child = fork();
  if (child == 0) _exit(hide_proc() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool asleep_until_input(pid_t process) {
  const std::optional<sleeping_call> call = sleeping_in(process);
  return call && poll_without_time_limit(*call);
}

long long bytes_read_by(pid_t process) {
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  std::string field;
  long long count = -1;
  while (io >> field >> count) {
    if (field == "rchar:") return count;
  }
  return -1;
}

namespace {

// Forks the child with its three pipes; leaves the test's ends in in[1], out[0], err[0].
pid_t start_child(const std::vector<std::string>& arguments, const process_options& options,
                  int (&in)[2], int (&out)[2], int (&err)[2]) {
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) run_child(arguments, options, in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  return child;
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// False at the end of the stream.
bool read_into(int descriptor, std::string& text) {
  char buffer[4096];
  const ssize_t got = read(descriptor, buffer, sizeof buffer);
  if (got > 0) text.append(buffer, static_cast<size_t>(got));
  return got > 0;
}

}  // namespace

// The test process ignores SIGPIPE, and an ignored signal stays ignored across exec.
void default_signal_dispositions() {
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
  execv(program.c_str(), argv.data());
  _exit(127);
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
  int open_streams = (fds[0].fd >= 0) + (fds[1].fd >= 0);
  // With no stream left to read, the end of the child is what ends the wait.
  int status = 0;
  bool reaped = false;
  const auto child_ended = [&] {
    if (!reaped && waitpid(child, &status, WNOHANG) == child) reaped = true;
    return reaped;
  };
  while (open_streams > 0 || !child_ended()) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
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
    if (poll(fds, 2, 20) <= 0) continue;
    for (pollfd& fd : fds) {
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
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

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
    if (ioctl(in_, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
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
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_ended_ ? -1 : err_, POLLIN, 0}};
  int open_streams = err_ended_ ? 1 : 2;
  while (open_streams > 0) {
    if (waited_too_long()) kill(child_, SIGKILL);
    if (poll(fds, 2, 20) <= 0) continue;
    for (pollfd& fd : fds) {
      if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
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
  return now_ms() - started_ms_ > options_.timeout_seconds * 1000LL;
}

bool live_run::gather_messages(int wait_ms) {
  if (err_ended_) return false;
  pollfd fd{err_, POLLIN, 0};
  if (poll(&fd, 1, wait_ms) > 0 && (fd.revents & (POLLIN | POLLHUP))) {
    err_ended_ = !read_into(err_, err_text_);
  }
  return !err_ended_;
}

}  // namespace test_support
