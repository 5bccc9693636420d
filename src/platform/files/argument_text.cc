#include "platform/files/argument_text.h"

#include <stdlib.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// The parts of a path between its slashes, without empty parts and ".".
std::vector<std::string> path_parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    std::string part = path.substr(from, slash - from);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    from = slash + 1;
  }
  return parts;
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
  std::string text;
  for (size_t index = 0; index < count; ++index) {
    if (index > 0) text += '/';
    text += parts[index];
  }
  return text;
}

// The folder as the file system resolves it, links before ".." followed;
// empty when it cannot be resolved.
std::string physical_folder(const std::string& folder) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(folder.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

// An absolute path's folder is resolved by the file system where it holds
// "..", as a shell's `ls` would resolve it.
std::string absolute_path(const std::vector<std::string>& parts, size_t folder_count) {
  std::string typed_folder = "/";
  typed_folder += joined(parts, folder_count);
  const auto folder_end = parts.begin() + static_cast<std::ptrdiff_t>(folder_count);
  std::string folder;
  if (std::find(parts.begin(), folder_end, "..") != folder_end)
    folder = physical_folder(typed_folder);
  // A folder that cannot be resolved stays as typed: opening the file then
  // fails as the system says.
  if (folder.empty()) folder = typed_folder;
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

std::string relative_path(const std::vector<std::string>& parts, size_t folder_count,
                          folder_table& folders) {
  const auto folder_end = parts.begin() + static_cast<std::ptrdiff_t>(folder_count);
  const std::string typed_folder = joined(parts, folder_count);
  if (std::find(parts.begin(), folder_end, "..") != folder_end)
    return folders.spelling_of(typed_folder);
  return folders.start_spelling() + typed_folder + (folder_count > 0 ? "/" : "");
}

std::string full_path(const std::string& argument, folder_table& folders) {
  const std::vector<std::string> parts = path_parts(argument);
  const size_t folder_count = parts.empty() ? 0 : parts.size() - 1;
  const std::string name = parts.empty() ? std::string() : parts.back();
  const std::string folder = argument.starts_with('/')
                                 ? absolute_path(parts, folder_count)
                                 : relative_path(parts, folder_count, folders);
  return folder + name;
}

}  // namespace

std::string argument_text_from(const std::vector<std::string>& arguments, folder_table& folders) {
  std::string text;
  for (const std::string& argument : arguments) {
    std::string shown = full_path(argument, folders);
    std::replace(shown.begin(), shown.end(), '/', '\\');
    if (!text.empty()) text += ' ';
    text += shown;
  }
  return text;
}

}  // namespace platform
