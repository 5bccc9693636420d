/*
 * Finds how to spell the process's start folder and what its real path is, and swaps the alias for
 * that real path when a path is shown to the user.
 */
#include "platform/start_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::string start_folder_spelling() {
  struct stat info {};
  const std::string alias(start_folder_alias);
  // The alias is used only when stat finds a folder there. Otherwise the current path is used,
  // which is an empty string when it cannot be read.
  if (::stat(alias.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return alias;
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

std::string start_folder_path() {
  // The link names the folder also after it was removed ("... (deleted)"),
  // where the current path can no longer be asked for.
  const std::string alias(start_folder_alias);
  // readlink neither terminates the text nor says it cut it short. A result that fills the buffer
  // may be cut, so the buffer doubles from 4096 bytes up to 1 MiB.
  for (std::string target(4096, '\0'); target.size() <= (size_t{1} << 20);
       target.resize(target.size() * 2)) {
    const ssize_t length = ::readlink(alias.c_str(), target.data(), target.size());
    // If the link cannot be read, the current path is used instead.
    if (length < 0) break;
    if (static_cast<size_t>(length) < target.size())
      return target.substr(0, static_cast<size_t>(length));
  }
  std::error_code ignored;
  return std::filesystem::current_path(ignored).string();
}

std::string shown_path(const std::string& native_path) {
  const std::string_view path(native_path);
  if (!path.starts_with(start_folder_alias)) return native_path;
  const std::string_view rest = path.substr(start_folder_alias.size());
  // The alias counts only as a whole folder name: a path starting "/proc/self/cwdx" stays as it
  // is.
  if (!rest.empty() && rest.front() != '/') return native_path;
  return start_folder_path() + std::string(rest);
}

}  // namespace platform
