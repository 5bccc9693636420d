#include <filesystem>
#include <string>
#include <vector>

#include "platform/argument_text.h"
#include "platform/make_front_end.h"
#include "platform/prepare_process.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  platform::prepare_process();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::error_code ignored;
  const std::string start_directory = std::filesystem::current_path(ignored).string();

  const auto front = platform::make_front_end();
  run_program(*front, platform::argument_text_from(arguments, start_directory));
  return 0;
}
