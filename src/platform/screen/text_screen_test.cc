/*
 * Tests text_screen's wrapping of whole texts, its pending break after column 80, scrolling that
 * spares row 25, padding and clearing in the current colour, overwriting after place_cursor, and
 * the row that cursor_row reports.
 */
#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// After 75 characters the cursor is in column 76, and 76 + 6 − 1 = 81 exceeds 80.
TEST(text_screen, text_that_would_pass_column_80_starts_on_the_next_row) {
  text_screen screen;
  screen.print_item(std::string(75, 'a'));
  screen.print_item("123456");  // would end in column 81
  EXPECT_EQ(screen.row_text(1), std::string(75, 'a'));
  EXPECT_EQ(screen.row_text(2), "123456");
}

// The text starts in column 1, so there is no break first. Eighty characters fill row 1 and the
// other 5 go to row 2, which leaves the cursor in column 6.
TEST(text_screen, text_from_column_1_longer_than_a_row_continues_below) {
  text_screen screen;
  screen.print_item(std::string(85, 'b'));
  EXPECT_EQ(screen.row_text(1), std::string(80, 'b'));
  EXPECT_EQ(screen.row_text(2), "bbbbb");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 6);
}

// The 80th character leaves the break pending, and the explicit line_break uses it up. "next"
// lands on row 2, and row 3 stays empty.
TEST(text_screen, a_row_filled_to_column_80_takes_a_single_line_break) {
  text_screen screen;
  screen.print_item(std::string(80, 'c'));
  screen.line_break();
  screen.print_item("next");
  EXPECT_EQ(screen.row_text(2), "next");
  EXPECT_EQ(screen.row_text(3), "");
}

// The pending break is taken when "x" needs a place.
TEST(text_screen, text_after_a_full_row_starts_on_the_next_row) {
  text_screen screen;
  screen.print_item(std::string(80, 'c'));
  screen.print_item("x");
  EXPECT_EQ(screen.row_text(1), std::string(80, 'c'));
  EXPECT_EQ(screen.row_text(2), "x");
}

TEST(text_screen, line_break_on_row_24_scrolls_rows_1_to_24_and_leaves_row_25) {
  text_screen screen;
  screen.write_bottom_row("prompt");
  for (int row = 1; row <= 24; ++row) {
    screen.print_item("line " + std::to_string(row));
    screen.line_break();
  }
  EXPECT_EQ(screen.row_text(1), "line 2");
  EXPECT_EQ(screen.row_text(23), "line 24");
  EXPECT_EQ(screen.row_text(24), "");
  EXPECT_EQ(screen.row_text(25), "prompt");
  EXPECT_EQ(screen.cursor_row(), 24);
}

// The break on row 24 blanks the new row in colour 12. Row 23 holds the old row 24, which was
// blanked in colour 7.
TEST(text_screen, scrolled_in_row_is_blanked_in_the_current_colour) {
  text_screen screen;
  screen.place_cursor(24, 1);
  screen.set_colour(12);
  screen.line_break();
  EXPECT_EQ(screen.at(24, 1).foreground, 12);
  EXPECT_EQ(screen.at(23, 1).foreground, 7);
}

// Tabbing from column 1 to 65 adds 64 blanks, so "X" lands in column 65.
TEST(text_screen, tab_to_column_pads_with_blanks_in_the_current_colour) {
  text_screen screen;
  screen.set_colour(12);
  screen.tab_to_column(65);
  screen.print_item("X");
  EXPECT_EQ(screen.row_text(1), std::string(64, ' ') + "X");
  EXPECT_EQ(screen.at(1, 64).foreground, 12);
}

TEST(text_screen, clear_screen_homes_the_cursor_and_blanks_every_row) {
  text_screen screen;
  screen.print_item("hello");
  screen.write_bottom_row("bottom");
  screen.clear_screen();
  for (int row = 1; row <= screen_rows; ++row) EXPECT_EQ(screen.row_text(row), "");
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Only the first two cells are replaced: "0 " becomes "99" and the rest of the row stays.
TEST(text_screen, place_cursor_overwrites_without_clearing_the_rest) {
  text_screen screen;
  screen.print_item("0 Bytes konvertiert");
  screen.place_cursor(1, 1);
  screen.print_item("99");
  EXPECT_EQ(screen.row_text(1), "99Bytes konvertiert");
}

// A text that ends in column 80 leaves its line break pending: the cursor row
// is where the next text starts, the row below, or row 24 again when that
// break will scroll.
TEST(text_screen, cursor_row_counts_a_pending_line_break) {
  text_screen screen;
  screen.place_cursor(5, 1);
  screen.print_item(std::string(80, 'd'));
  EXPECT_EQ(screen.cursor_row(), 6);
  screen.print_item("e");
  EXPECT_EQ(screen.row_text(6), "e");

  // On row 24 the pending break scrolls, so the full row moves up to 23 and "g" starts row 24.
  screen.place_cursor(24, 1);
  screen.print_item(std::string(80, 'f'));
  EXPECT_EQ(screen.cursor_row(), 24);
  screen.print_item("g");
  EXPECT_EQ(screen.row_text(23), std::string(80, 'f'));
  EXPECT_EQ(screen.row_text(24), "g");
}

}  // namespace
}  // namespace platform
