/*
 * Keeps an 80 × 25 grid of character cells with colours, and a cursor that printing moves forward.
 * print_item decides whether a whole text starts on a new row, then hands it to put_character one
 * byte at a time. A column of 81 marks a line break that waits until the next character needs its
 * place. line_break scrolls rows 1 to 24 only, which leaves row 25 to write_bottom_row. Printing,
 * breaks, clearing and the bottom row all bump version_, so a front end can tell when to redraw.
 */
#include "platform/screen/text_screen.h"

#include <algorithm>

namespace platform {

namespace {
// Row 24 is the lowest row a line break moves the cursor to.
constexpr int last_scrolling_row = screen_rows - 1;  // row 25 never scrolls
// Column 81 means a row was filled up to column 80 and the cursor sits just past it.
constexpr int pending_break = screen_columns + 1;
}  // namespace

text_screen::text_screen() {
  clear_screen();
}

void text_screen::clear_screen() {
  for (int row = 1; row <= screen_rows; ++row) blank_row(row);
  row_ = 1;
  column_ = 1;
  ++version_;
}

void text_screen::place_cursor(int row, int column) {
  // Positions out of range land on the nearest edge: (30, 0) becomes row 25, column 1. Column 81
  // cannot be set here, so placing the cursor cancels a pending break.
  row_ = std::clamp(row, 1, screen_rows);
  column_ = std::clamp(column, 1, screen_columns);
}

void text_screen::print_item(std::string_view text) {
  // With the cursor in column 76, a text of 6 ends in 76 + 6 − 1 = 81 and breaks first. A text
  // started in column 1 never breaks first; if it is longer than 80, put_character wraps it.
  const int would_end = column_ + static_cast<int>(text.size()) - 1;
  if (column_ != 1 && would_end > screen_columns) line_break();
  for (char character : text) put_character(static_cast<uint8_t>(character));
  ++version_;
}

void text_screen::line_break() {
  column_ = 1;
  // The cursor can sit on row 25 after place_cursor, and a break there also scrolls and moves it
  // to row 24.
  if (row_ >= last_scrolling_row) {
    scroll_up();
    row_ = last_scrolling_row;
  } else {
    ++row_;
  }
  ++version_;
}

void text_screen::tab_to_column(int column) {
  // Pads with print_item, so the blanks take the current colour. A target at or before the cursor
  // does nothing.
  if (column_ < column) print_item(std::string(static_cast<size_t>(column - column_), ' '));
}

int text_screen::cursor_row() const {
  // With a break pending, this reports the row the next text will start on. On row 24 that break
  // scrolls, so the row stays 24.
  if (column_ == pending_break) return std::min(row_ + 1, last_scrolling_row);
  return row_;
}

void text_screen::set_colour(int foreground) {
  // Only the low four bits are kept, so any value maps to 0–15.
  foreground_ = static_cast<uint8_t>(foreground & 15);
}

void text_screen::write_bottom_row(std::string_view text) {
  // Blanks the row in the current colour. Characters beyond column 80 are dropped, and the cursor
  // does not move.
  blank_row(screen_rows);
  auto& bottom = cells_[screen_rows - 1];
  for (size_t i = 0; i < text.size() && i < bottom.size(); ++i) {
    bottom[i] = cell{static_cast<uint8_t>(text[i]), foreground_, background_};
  }
  ++version_;
}

const cell& text_screen::at(int row, int column) const {
  // at() throws std::out_of_range for a row outside 1–25 or a column outside 1–80.
  return cells_.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
}

std::string text_screen::row_text(int row) const {
  std::string text;
  for (const cell& c : cells_.at(static_cast<size_t>(row - 1))) {
    text.push_back(static_cast<char>(c.character));
  }
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void text_screen::put_character(uint8_t character) {
  // The break waits until a character needs the place. A row filled to column 80 and then an
  // explicit line_break therefore move down once, not twice.
  if (column_ == pending_break) line_break();
  cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(column_ - 1)] =
      cell{character, foreground_, background_};
  ++column_;
}

void text_screen::scroll_up() {
  // Each row takes a copy of the one below it, up to row 24. Row 25 is never copied or touched.
  for (int row = 1; row < last_scrolling_row; ++row) {
    cells_[static_cast<size_t>(row - 1)] = cells_[static_cast<size_t>(row)];
  }
  blank_row(last_scrolling_row);
}

void text_screen::blank_row(int row) {
  // New rows are blanked in the current colour, which is why a scrolled-in row shows set_colour's
  // foreground.
  cells_[static_cast<size_t>(row - 1)].fill(cell{' ', foreground_, background_});
}

}  // namespace platform
