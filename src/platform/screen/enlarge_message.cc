#include "platform/screen/enlarge_message.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view size_asked = "80 x 25";

// The message's words; the size is one word when a line can hold it whole.
std::vector<std::string_view> words_for(size_t width) {
  std::vector<std::string_view> words = {"Please", "enlarge", "the",  "terminal",
                                         "to",     "at",      "least"};
  if (size_asked.size() <= width) {
    words.push_back(size_asked);
  } else {
    words.insert(words.end(), {"80", "x", "25"});
  }
  words.push_back("characters.");
  return words;
}

}  // namespace

std::vector<std::string> enlarge_message_lines(int width) {
  const size_t columns = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view word : words_for(columns)) {
    if (!line.empty() && line.size() + 1 + word.size() <= columns) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word wider than the line goes in pieces of the line's width.
    while (word.size() > columns) {
      lines.emplace_back(word.substr(0, columns));
      word.remove_prefix(columns);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace platform
