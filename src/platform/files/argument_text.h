#pragma once

#include <string>
#include <vector>

#include "platform/files/folder_table.h"

namespace platform {

// The argument text as a desktop passes dropped files: each argument as a
// full path, "/" shown as "\", joined by single blanks; empty when there are
// no arguments. A relative argument is spelled from its folder's token (see
// folder_table.h), so no folder name above it enters the text: from the
// start folder's, followed by the folders typed in it, or, when a typed
// folder holds "..", from the token of the folder that it leads to. "." is
// left out. The file's own name stays as typed.
std::string argument_text_from(const std::vector<std::string>& arguments, folder_table& folders);

}  // namespace platform
