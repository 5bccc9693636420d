/*
 * Checks that prepare_process opens each closed standard descriptor on /dev/null and leaves the
 * open ones alone. Each case forks a child that puts 0, 1 and 2 on a pipe, closes the descriptors
 * the case names and calls prepare_process. The child then sends back the kinds of 0, 1 and 2
 * through a second pipe, which the parent reads to its end.
 */
#include "platform/process/prepare_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// What a descriptor is, in a word: "null-read", "null-write", "pipe" or "closed".
std::string kind_of(int descriptor) {
  struct stat info {};
  struct stat null_device {};
  // fstat fails on a closed descriptor; /dev/null is recognised by its device number, and its
  // access mode tells the read side from the write side.
  if (fstat(descriptor, &info) != 0) return "closed";
  if (S_ISFIFO(info.st_mode)) return "pipe";
  if (stat("/dev/null", &null_device) == 0 && S_ISCHR(info.st_mode) &&
      info.st_rdev == null_device.st_rdev) {
    const int mode = fcntl(descriptor, F_GETFL) & O_ACCMODE;
    return mode == O_RDONLY ? "null-read" : mode == O_WRONLY ? "null-write" : "null-other";
  }
  return "other";
}

// In a child process: standard descriptors on a pipe of the test's, the given
// ones closed, then prepare_process(); what 0, 1 and 2 are afterwards.
std::string standard_descriptors_after(const std::vector<int>& closed) {
  int report[2];
  int spare[2];
  if (pipe(report) != 0 || pipe(spare) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    // The report end is moved to 10 or higher, so the dup2 and close calls below on 0 to 2 never
    // touch it.
    const int out = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
    // Input goes on the read end, and output and error on the write end, so an untouched
    // descriptor reports "pipe".
    for (int descriptor : {0, 1, 2}) dup2(descriptor == 0 ? spare[0] : spare[1], descriptor);
    for (int descriptor : closed) close(descriptor);
    platform::prepare_process();
    const std::string kinds = kind_of(0) + " " + kind_of(1) + " " + kind_of(2);
    const bool sent = write(out, kinds.data(), kinds.size()) == static_cast<ssize_t>(kinds.size());
    // _exit leaves the forked copy of the test runner without running its exit handlers.
    _exit(sent ? 0 : 1);
  }
  // Closing the parent's write end lets the read loop below see the end once the child has exited.
  close(report[1]);
  close(spare[0]);
  close(spare[1]);
  std::string kinds;
  char buffer[256];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
    kinds.append(buffer, static_cast<size_t>(got));
  }
  close(report[0]);
  waitpid(child, nullptr, 0);
  return kinds;
}

struct descriptor_case {
  std::vector<int> closed;
  const char* kinds;
};

class prepare_process_descriptors : public testing::TestWithParam<descriptor_case> {};

TEST_P(prepare_process_descriptors, closed_standard_descriptors_open_on_dev_null_others_stay) {
  EXPECT_EQ(standard_descriptors_after(GetParam().closed), GetParam().kinds);
}

// Input comes back read-only, and output and error write-only, as the all-closed case shows.
INSTANTIATE_TEST_SUITE_P(cases, prepare_process_descriptors,
                         testing::Values(descriptor_case{{}, "pipe pipe pipe"},
                                         descriptor_case{{0}, "null-read pipe pipe"},
                                         descriptor_case{{1}, "pipe null-write pipe"},
                                         descriptor_case{{2}, "pipe pipe null-write"},
                                         descriptor_case{{0, 2}, "null-read pipe null-write"},
                                         descriptor_case{{0, 1, 2},
                                                         "null-read null-write null-write"}));

}  // namespace
