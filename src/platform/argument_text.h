#pragma once

#include <string>
#include <vector>

namespace platform {

// The argument text as a desktop passes dropped files: each argument as a
// full path, "/" shown as "\", joined by single blanks; empty when there are
// no arguments. A relative argument is spelled from `start_folder` (see
// start_folder.h), so the start folder's own name never enters the text. A
// folder part holding ".." is resolved by the file system, as a shell's `ls`
// would resolve it, and spelled from `start_folder` again when it lies inside
// the start folder; "." is left out. The file's own name stays as typed.
std::string argument_text_from(const std::vector<std::string>& arguments,
                               const std::string& start_folder);

}  // namespace platform
