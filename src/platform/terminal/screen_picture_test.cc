#include "platform/terminal/screen_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/utf8.h"

namespace platform {
namespace {

std::u32string wide(std::string_view ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

// A path of 23 rows, which the box shortens to 17 to keep the lines under it.
const std::string long_place = "open_for_reading \"/" + std::string(1600, 'a') + "/missing.wav\"";

std::string characters(const frame& cells, int row, int column, size_t count) {
  std::u32string text;
  for (size_t i = 0; i < count; ++i) {
    text += cells[static_cast<size_t>(row)][static_cast<size_t>(column) + i].glyph;
  }
  return utf8_of(text);
}

std::string repeated(const std::string& text, size_t count) {
  std::string result;
  for (size_t i = 0; i < count; ++i) result += text;
  return result;
}

// The largest box fills all 25 rows and all but the outermost columns, its border whole.
TEST(message_box, largest_box_fits_the_screen_with_its_border_whole) {
  const message_box box =
      make_box(std::u32string(100, U'T'),
               std::u32string(box_text_width * (box_most_lines + 1), U'x'), U"OK");
  frame cells{};
  overlay_box(cells, box);
  const std::string side = "\u2551";
  const std::string across = "\u2550";
  const std::string text_row = side + " " + std::string(box_text_width, 'x') + " " + side;
  EXPECT_EQ(characters(cells, 0, 1, 78),
            "\u2554" + across + " " + std::string(72, 'T') + " " + across + "\u2557");
  EXPECT_EQ(characters(cells, 2, 1, 78), text_row);
  EXPECT_EQ(characters(cells, 21, 1, 78), text_row);
  EXPECT_EQ(characters(cells, 23, 38, 4), " OK ");
  EXPECT_EQ(characters(cells, 24, 1, 78), "\u255A" + repeated(across, 76) + "\u255D");
  for (size_t row = 0; row < cells.size(); ++row) {
    EXPECT_EQ(cells[row][0], shown_cell{}) << row;
    EXPECT_EQ(cells[row][79], shown_cell{}) << row;
  }
}

// The error box for a path too long for it, as drawn: the title, the path's
// start and end, the message, the question and the hint all show.
TEST(message_box, error_box_with_a_long_path_shows_message_question_and_hint) {
  const message_box box = make_box(U"Unhandled Error #53",
                                   wide(long_place + "\nFile not found\n\nContinue?"), yes_no_hint);
  frame cells{};
  overlay_box(cells, box);
  const std::string side = "\u2551";
  const auto text_row = [&](const std::string& text) {
    return side + " " + text + std::string(box_text_width - text.size(), ' ') + " " + side;
  };
  EXPECT_EQ(characters(cells, 0, 1, 78),
            "\u2554\u2550 Unhandled Error #53 " + repeated("\u2550", 54) + "\u2557");
  EXPECT_EQ(characters(cells, 2, 1, 78), text_row("open_for_reading \"/" + std::string(55, 'a')));
  EXPECT_EQ(characters(cells, 10, 1, 78),
            text_row(std::string(35, 'a') + "..." + std::string(36, 'a')));
  EXPECT_EQ(characters(cells, 18, 1, 78), text_row(std::string(61, 'a') + "/missing.wav\""));
  EXPECT_EQ(characters(cells, 19, 1, 78), text_row("File not found"));
  EXPECT_EQ(characters(cells, 20, 1, 78), text_row(""));
  EXPECT_EQ(characters(cells, 21, 1, 78), text_row("Continue?"));
  EXPECT_EQ(characters(cells, 22, 1, 78), text_row(""));
  EXPECT_EQ(
      characters(cells, 23, 1, 78),
      side + std::string(24, ' ') + "Y / Enter = Yes      N = No" + std::string(25, ' ') + side);
}

}  // namespace
}  // namespace platform
