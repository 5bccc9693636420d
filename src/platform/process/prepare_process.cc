#include "platform/process/prepare_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/process/close_signals.h"

namespace platform {
namespace {

bool is_closed(int descriptor) {
  return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// A closed standard descriptor would go to the next file the program opens
// (the image, say), and an error box meant for standard error would be
// written into that file.
void open_closed_standard_descriptors() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!is_closed(descriptor)) continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0 || opened == descriptor) continue;
    dup2(opened, descriptor);
    close(opened);
  }
}

}  // namespace

void prepare_process() {
  open_closed_standard_descriptors();
  install_close_signals();
}

}  // namespace platform
