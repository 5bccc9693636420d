#include <string>
#include <vector>

#include "platform/files/argument_text.h"
#include "platform/files/files.h"
#include "platform/files/folder_table.h"
#include "platform/make_front_end.h"
#include "platform/process/prepare_process.h"
#include "run/run_program.h"

int main(int argc, char** argv) {
  platform::prepare_process();
  const std::vector<std::string> arguments(argv + 1, argv + argc);

  // Relative names are spelled from the folders they start in, and the files
  // under those folders are opened from them.
  platform::folder_table folders;
  std::string argument_text = platform::argument_text_from(arguments, folders);
  platform::file_table files(folders);
  const auto front = platform::make_front_end();
  run_program(*front, std::move(argument_text), files);
  return 0;
}
