#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/argument_text.h"
#include "platform/close_signals.h"
#include "platform/pipe_front_end.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  platform::install_close_signals();
  std::error_code ignored;
  const std::string start_directory = std::filesystem::current_path(ignored).string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string argument_text = platform::argument_text_from(arguments, start_directory);

  platform::pipe_front_end front(STDIN_FILENO, stdout, stderr);
  run_program(front, std::move(argument_text));
  return 0;
}
