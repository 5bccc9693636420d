#include "platform/make_front_end.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/pipe_front_end.h"
#include "platform/terminal_front_end.h"

namespace platform {

std::unique_ptr<front_end> make_front_end() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string why_not;
    if (auto terminal = make_terminal_front_end(why_not)) return terminal;
    std::fprintf(stderr, "ZELTORIN_v03_Pimbrask: %s; reading keys from standard input\n",
                 why_not.c_str());
  }
  return std::make_unique<pipe_front_end>(STDIN_FILENO, stdout, stderr);
}

}  // namespace platform
