#include "platform/argument_text.h"

#include <algorithm>
#include <filesystem>

namespace platform {

std::string argument_text_from(const std::vector<std::string>& arguments,
                               const std::string& start_directory) {
  std::string text;
  for (const std::string& argument : arguments) {
    std::filesystem::path path(argument);
    if (path.is_relative()) path = std::filesystem::path(start_directory) / path;
    std::string shown = path.lexically_normal().string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    if (!text.empty()) text += ' ';
    text += shown;
  }
  return text;
}

}  // namespace platform
