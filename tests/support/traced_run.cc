#include "support/traced_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/process_run.h"

namespace test_support {
namespace {

[[noreturn]] void run_child(const std::vector<std::string>& arguments, const std::string& directory,
                            int in, int out, int err) {
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (chdir(directory.c_str()) != 0) _exit(126);
  ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  exec_converter(arguments);
}

std::string read_all(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(descriptor);
  return text;
}

// Steps the child from system call to system call until the watched write has
// returned; then signals it and lets it run on untraced. False when it ended
// first; `status` then holds how.
bool terminate_after_write(pid_t child, int64_t offset, int& status, bool& traced) {
#if defined(__x86_64__)
  waitpid(child, &status, 0);  // stopped at its exec, unless tracing is not allowed
  traced = WIFSTOPPED(status);
  if (!traced) return false;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  long call = -1;
  long long call_offset = -1;
  int pass_on = 0;
  while (true) {
    ptrace(PTRACE_SYSCALL, child, nullptr, pass_on);
    pass_on = 0;
    if (waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return false;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);
      continue;
    }
    user_regs_struct registers{};
    ptrace(PTRACE_GETREGS, child, nullptr, &registers);
    if (entering) {
      call = static_cast<long>(registers.orig_rax);
      call_offset = static_cast<long long>(registers.r10);
    } else if (call == SYS_pwrite64 && call_offset == offset &&
               static_cast<long long>(registers.rax) > 0) {
      kill(child, SIGTERM);
      ptrace(PTRACE_DETACH, child, nullptr, nullptr);
      return true;
    }
    entering = !entering;
  }
#else
  (void)offset;
  traced = false;
  waitpid(child, &status, 0);
  ptrace(PTRACE_DETACH, child, nullptr, nullptr);
  waitpid(child, &status, 0);
  return false;
#endif
}

}  // namespace

traced_result run_until_write_at(const std::vector<std::string>& arguments,
                                 const std::string& input, int64_t offset,
                                 const std::string& working_directory) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
  // The keys fit into the pipe at once, so the child never waits for us.
  signal(SIGPIPE, SIG_IGN);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
  close(in[1]);
  const pid_t child = fork();
  if (child == 0) run_child(arguments, working_directory, in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);

  traced_result result;
  int status = 0;
  result.terminated_after_write = terminate_after_write(child, offset, status, result.traced);
  // The program writes its screen only when it ends: a pipe's buffer holds it.
  result.out = read_all(out[0]);
  result.err = read_all(err[0]);
  if (result.terminated_after_write) waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace test_support
