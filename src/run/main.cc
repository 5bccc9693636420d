#include <string>
#include <vector>

#include "platform/argument_text.h"
#include "platform/make_front_end.h"
#include "platform/prepare_process.h"
#include "platform/start_folder.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  platform::prepare_process();
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  const auto front = platform::make_front_end();
  run_program(*front, platform::argument_text_from(arguments, platform::start_folder_spelling()));
  return 0;
}
