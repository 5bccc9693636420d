#include "platform/argument_text.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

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

// A resolved folder inside the start folder, spelled from `start_folder`.
std::string spelled_from_start(const std::string& folder, const std::string& start_folder) {
  std::error_code ignored;
  const std::string start = std::filesystem::current_path(ignored).string();
  if (start.empty() || start_folder.empty()) return folder;
  if (folder == start) return start_folder;
  const std::string inside = start == "/" ? start : start + "/";
  if (folder.starts_with(inside)) return start_folder + "/" + folder.substr(inside.size());
  return folder;
}

std::string full_path(const std::string& argument, const std::string& start_folder) {
  const bool absolute = argument.starts_with('/');
  const std::vector<std::string> parts = path_parts(argument);
  const size_t folder_count = parts.empty() ? 0 : parts.size() - 1;
  const std::string name = parts.empty() ? std::string() : parts.back();
  std::string typed_folder = absolute ? "/" : "";
  typed_folder += joined(parts, folder_count);

  std::string folder;
  const auto folder_end = parts.begin() + static_cast<std::ptrdiff_t>(folder_count);
  if (std::find(parts.begin(), folder_end, "..") != folder_end) {
    folder = physical_folder(typed_folder);
    if (!folder.empty() && !absolute) folder = spelled_from_start(folder, start_folder);
  }
  // A folder that cannot be resolved stays as typed: opening the file then
  // fails as the system says.
  if (folder.empty() && !absolute) {
    if (start_folder.empty()) return joined(parts, parts.size());  // nothing to spell it from
    folder = typed_folder.empty() ? start_folder : start_folder + "/" + typed_folder;
  }
  if (folder.empty()) folder = typed_folder;
  if (!folder.ends_with('/')) folder += '/';
  return folder + name;
}

}  // namespace

std::string argument_text_from(const std::vector<std::string>& arguments,
                               const std::string& start_folder) {
  std::string text;
  for (const std::string& argument : arguments) {
    std::string shown = full_path(argument, start_folder);
    std::replace(shown.begin(), shown.end(), '/', '\\');
    if (!text.empty()) text += ' ';
    text += shown;
  }
  return text;
}

}  // namespace platform
