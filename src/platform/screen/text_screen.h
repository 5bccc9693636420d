#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int normal_foreground = 7;
inline constexpr int normal_background = 0;

struct cell {
  uint8_t character = ' ';
  uint8_t foreground = normal_foreground;
  uint8_t background = normal_background;
  bool operator==(const cell&) const = default;
};

// The 80 x 25 text screen as the converter sees it. Rows and columns count
// from 1. Printing scrolls rows 1 to 24 only; row 25 is left to the prompt.
class text_screen {
 public:
  text_screen();

  void clear_screen();
  void place_cursor(int row, int column);
  // One text of a print statement: before it, a line break comes first when
  // the cursor is not in column 1 and the text would end beyond column 80.
  void print_item(std::string_view text);
  void line_break();
  void tab_to_column(int column);
  int cursor_row() const;
  int cursor_column() const { return column_ > screen_columns ? screen_columns : column_; }
  void set_colour(int foreground);
  int colour() const { return foreground_; }

  // Writes a text on row 25 from column 1 without moving the cursor (the prompt).
  void write_bottom_row(std::string_view text);

  const cell& at(int row, int column) const;
  // The characters of a row, trailing blanks removed.
  std::string row_text(int row) const;
  // Counts every change, so front ends can tell when to redraw.
  uint64_t version() const { return version_; }

 private:
  void put_character(uint8_t character);
  void scroll_up();
  void blank_row(int row);

  std::array<std::array<cell, screen_columns>, screen_rows> cells_{};
  int row_ = 1;
  int column_ = 1;  // 81 means a line break is pending after column 80
  uint8_t foreground_ = normal_foreground;
  uint8_t background_ = normal_background;
  uint64_t version_ = 0;
};

}  // namespace platform
