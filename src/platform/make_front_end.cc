#include "platform/make_front_end.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/pipe/pipe_front_end.h"
#include "platform/terminal/terminal_front_end.h"

namespace platform {
namespace {

void tell_keys_from_standard_input(const std::string& why) {
  std::fprintf(stderr, "ZELTORIN_v03_Pimbrask: %s; reading keys from standard input\n",
               why.c_str());
}

}  // namespace

std::unique_ptr<front_end> make_front_end() {
  const bool keys_typed = isatty(STDIN_FILENO);
  if (keys_typed && isatty(STDOUT_FILENO)) {
    std::string why_not;
    if (auto terminal = make_terminal_front_end(why_not)) return terminal;
    tell_keys_from_standard_input(why_not);
  } else if (keys_typed && isatty(STDERR_FILENO)) {
    // Keys are typed at a terminal that shows no screen: said where the one
    // typing reads it. A script whose input is no terminal hears nothing new.
    tell_keys_from_standard_input("standard output is not a terminal");
  }
  return std::make_unique<pipe_front_end>(STDIN_FILENO, stdout, stderr);
}

}  // namespace platform
