#include "platform/screen/message_box.h"

#include <algorithm>

namespace platform {
namespace {

// Stands for what a line too long for the box leaves out.
constexpr std::u32string_view ellipsis = U"...";

// The lines of a text separated by "\n"; a final line break adds none.
std::vector<std::u32string> text_lines(std::u32string_view text) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Rows a line takes once wrapped at the box's width.
size_t rows_of(const std::u32string& line) {
  return std::max<size_t>(1, (line.size() + box_text_width - 1) / box_text_width);
}

size_t rows_of(const std::vector<std::u32string>& lines) {
  size_t rows = 0;
  for (const std::u32string& line : lines) rows += rows_of(line);
  return rows;
}

// The line cut to `length` characters in its middle, the ellipsis where the
// cut is: a path keeps its start and its file name.
std::u32string shortened(const std::u32string& line, size_t length) {
  const size_t kept = length - ellipsis.size();
  size_t head = kept / 2;
  // The ellipsis on one row, not broken by the wrap.
  const size_t last_column = box_text_width - ellipsis.size();
  if (head % box_text_width > last_column) head -= head % box_text_width - last_column;
  return line.substr(0, head) + std::u32string(ellipsis) + line.substr(line.size() - (kept - head));
}

// A text with more rows than the box holds: its longest lines give way in the
// middle, so that the short ones (a message, a question) still show.
void make_room(std::vector<std::u32string>& lines) {
  for (size_t rows = rows_of(lines); rows > box_most_lines; rows = rows_of(lines)) {
    auto longest = std::max_element(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
      return a.size() < b.size();
    });
    const size_t its_rows = rows_of(*longest);
    if (its_rows == 1) return;  // only many short lines: the last ones are cut
    const size_t spare = std::min(its_rows - 1, rows - box_most_lines);
    *longest = shortened(*longest, (its_rows - spare) * box_text_width);
  }
}

// One line of the text, wrapped at the box's width, added as long as there is room.
void add_wrapped(std::vector<std::u32string>& rows, std::u32string_view line) {
  do {
    rows.emplace_back(line.substr(0, box_text_width));
    line.remove_prefix(std::min(line.size(), box_text_width));
  } while (!line.empty() && rows.size() < box_most_lines);
}

std::vector<std::u32string> box_lines(std::u32string_view text) {
  std::vector<std::u32string> lines = text_lines(text);
  make_room(lines);
  std::vector<std::u32string> rows;
  for (const std::u32string& line : lines) {
    if (rows.size() == box_most_lines) break;
    add_wrapped(rows, line);
  }
  return rows;
}

}  // namespace

message_box make_box(std::u32string_view title, std::u32string_view text,
                     std::u32string_view hint) {
  // Room for the blank each side of the title.
  return {std::u32string(title.substr(0, box_text_width - 2)), box_lines(text),
          std::u32string(hint)};
}

}  // namespace platform
