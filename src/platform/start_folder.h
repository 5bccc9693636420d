#pragma once

#include <string>
#include <string_view>

namespace platform {

// The start folder as the argument text spells it: a name the system resolves
// to the process's current folder and that holds no dot, colon or blank, so
// that the split never takes the start folder's own name apart.
inline constexpr std::string_view start_folder_alias = "/proc/self/cwd";

// How relative names are spelled: the alias where the system offers it,
// otherwise the start folder's own path (empty when it has none).
std::string start_folder_spelling();

// The start folder's real path, as a user would recognise it; a folder that
// was removed since the start says so.
std::string start_folder_path();

// A path as an error box shows it: the alias at its start replaced by the
// start folder's real path.
std::string shown_path(const std::string& native_path);

}  // namespace platform
