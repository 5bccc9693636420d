#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/argument_text.h"
#include "platform/close_signals.h"
#include "platform/pipe_front_end.h"
#include "platform/terminal_front_end.h"
#include "run/run_program.h"

namespace {

// The terminal when both ends are one; keys from a pipe and the screen to
// standard output otherwise, or when the terminal cannot be set up.
std::unique_ptr<platform::front_end> choose_front_end() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::string why_not;
    if (auto terminal = platform::make_terminal_front_end(why_not)) return terminal;
    std::fprintf(stderr, "ZELTORIN_v03_Pimbrask: %s; reading keys from standard input\n",
                 why_not.c_str());
  }
  return std::make_unique<platform::pipe_front_end>(STDIN_FILENO, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
  platform::install_close_signals();
  std::error_code ignored;
  const std::string start_directory = std::filesystem::current_path(ignored).string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  const auto front = choose_front_end();
  run_program(*front, platform::argument_text_from(arguments, start_directory));
  return 0;
}
