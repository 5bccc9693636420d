#include "platform/screen/message_box.h"

#include <algorithm>
#include <cstdint>

#include "platform/screen/cp437.h"

namespace platform {
namespace {

constexpr uint8_t box_foreground = 15;
constexpr uint8_t box_background = 1;
constexpr uint8_t box_title_foreground = 14;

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

// The widest of the texts the box shows; the title has a blank each side.
size_t text_width(const message_box& box) {
  size_t width = std::max(box.hint.size(), box.title.size() + 2);
  for (const std::u32string& line : box.lines) width = std::max(width, line.size());
  return width;
}

// Double lines all round, blanks inside.
uint8_t border_character(int row, int column, int width, int height) {
  const bool edge = row == 0 || row == height - 1;
  const bool side = column == 0 || column == width - 1;
  if (edge && side) return row == 0 ? (column == 0 ? 0xC9 : 0xBB) : (column == 0 ? 0xC8 : 0xBC);
  if (edge) return 0xCD;
  if (side) return 0xBA;
  return ' ';
}

// Puts characters into the picture at places counted from the box's top left corner.
class box_painter {
 public:
  box_painter(frame& cells, int top, int left) : cells_(cells), top_(top), left_(left) {}

  void put(int row, int column, uint8_t character, uint8_t foreground = box_foreground) const {
    put_glyph(row, column, cp437_glyph(character), foreground);
  }

  void put_text(int row, int column, std::u32string_view text, uint8_t foreground) const {
    for (size_t i = 0; i < text.size(); ++i) {
      put_glyph(row, column + static_cast<int>(i), text[i], foreground);
    }
  }

 private:
  void put_glyph(int row, int column, char32_t glyph, uint8_t foreground) const {
    cells_[static_cast<size_t>(top_ + row)][static_cast<size_t>(left_ + column)] =
        shown_cell{glyph, foreground, box_background};
  }

  frame& cells_;
  int top_;
  int left_;
};

}  // namespace

frame frame_of(const text_screen& screen) {
  frame cells{};
  for (int row = 0; row < screen_rows; ++row) {
    for (int column = 0; column < screen_columns; ++column) {
      const cell& item = screen.at(row + 1, column + 1);
      cells[static_cast<size_t>(row)][static_cast<size_t>(column)] =
          shown_cell{cp437_glyph(item.character), item.foreground, item.background};
    }
  }
  return cells;
}

message_box make_box(std::u32string_view title, std::u32string_view text,
                     std::u32string_view hint) {
  // Room for the blank each side of the title.
  return {std::u32string(title.substr(0, box_text_width - 2)), box_lines(text),
          std::u32string(hint)};
}

void overlay_box(frame& cells, const message_box& box) {
  const size_t width = text_width(box);
  const int box_width = static_cast<int>(width) + 4;
  const int box_height = static_cast<int>(box.lines.size()) + 5;
  const box_painter paint(cells, (screen_rows - box_height) / 2, (screen_columns - box_width) / 2);
  for (int row = 0; row < box_height; ++row) {
    for (int column = 0; column < box_width; ++column) {
      paint.put(row, column, border_character(row, column, box_width, box_height));
    }
  }
  paint.put_text(0, 2, U" " + box.title + U" ", box_title_foreground);
  for (size_t i = 0; i < box.lines.size(); ++i) {
    paint.put_text(2 + static_cast<int>(i), 2, box.lines[i], box_foreground);
  }
  paint.put_text(box_height - 2, 2 + static_cast<int>(width - box.hint.size()) / 2, box.hint,
                 box_title_foreground);
}

}  // namespace platform
