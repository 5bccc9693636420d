/*
 * Builds a frame of glyphs and colours from a text_screen, and paints a centred message box over
 * it. The box has a double border, a title in its top edge, text lines from row 2 and a centred
 * hint above the bottom edge.
 */
#include "platform/terminal/screen_picture.h"

#include <algorithm>
#include <string_view>

#include "platform/screen/cp437.h"

namespace platform {
namespace {

constexpr uint8_t box_foreground = 15;
constexpr uint8_t box_background = 1;
constexpr uint8_t box_title_foreground = 14;

// The widest of the texts the box shows; the title has a blank each side.
size_t text_width(const message_box& box) {
  // The title is counted with one blank on each side.
  size_t width = std::max(box.hint.size(), box.title.size() + 2);
  for (const std::u32string& line : box.lines) width = std::max(width, line.size());
  return width;
}

// Double lines all round, blanks inside.
uint8_t border_character(int row, int column, int width, int height) {
  // Row 0 and the last row are edges; column 0 and the last column are sides. Where they meet, the
  // row and column pick one of the four corners.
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
  // Keeps the box's top-left position so that callers count from the box corner.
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
  // Frame rows and columns count from 0, while text_screen counts from 1.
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

void overlay_box(frame& cells, const message_box& box) {
  const size_t width = text_width(box);
  // Adds the border and one blank on each side of the text.
  const int box_width = static_cast<int>(width) + 4;
  // Adds five rows to the text lines: border, blank, the lines, blank, hint and border. The hint
  // is on row box_height − 2.
  const int box_height = static_cast<int>(box.lines.size()) + 5;
  // The box is centred. A box of 78 × 25 starts at row 0 and column 1, which leaves columns 0 and
  // 79 free.
  const box_painter paint(cells, (screen_rows - box_height) / 2, (screen_columns - box_width) / 2);
  for (int row = 0; row < box_height; ++row) {
    for (int column = 0; column < box_width; ++column) {
      paint.put(row, column, border_character(row, column, box_width, box_height));
    }
  }
  // The title with its blanks overwrites the top border from box column 2.
  paint.put_text(0, 2, U" " + box.title + U" ", box_title_foreground);
  for (size_t i = 0; i < box.lines.size(); ++i) {
    paint.put_text(2 + static_cast<int>(i), 2, box.lines[i], box_foreground);
  }
  // With a text width of 74 and the hint "OK", this gives box column 2 + 72 / 2 = 38, which is
  // screen column 39.
  paint.put_text(box_height - 2, 2 + static_cast<int>(width - box.hint.size()) / 2, box.hint,
                 box_title_foreground);
}

}  // namespace platform
