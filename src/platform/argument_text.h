#pragma once

#include <string>
#include <vector>

namespace platform {

// The argument text as a desktop passes dropped files: each argument made
// absolute against `start_directory` and normalised, "/" shown as "\", joined
// by single blanks; empty when there are no arguments.
std::string argument_text_from(const std::vector<std::string>& arguments,
                               const std::string& start_directory);

}  // namespace platform
