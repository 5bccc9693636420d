/*
 * Checks how make_box turns a text into the lines a box shows, and how overlay_box draws the
 * largest box into a frame. The wrap cases feed ASCII texts through wide and compare the box's
 * lines, turned back into UTF-8, with the lines expected. The last test draws a box whose title
 * and text both pass their limits, then reads the frame back cell by cell with characters.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

// Each byte becomes one code point of the same value, which matches UTF-8 only for ASCII texts.
std::u32string wide(std::string_view ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

struct wrap_case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class message_box_wrap_cases : public testing::TestWithParam<wrap_case> {};

TEST_P(message_box_wrap_cases, text_becomes_the_lines_the_box_shows) {
  std::vector<std::string> lines;
  for (const std::u32string& line : make_box(U"Titel", wide(GetParam().text), U"OK").lines) {
    lines.push_back(utf8_of(line));
  }
  EXPECT_EQ(lines, GetParam().lines);
}

// Lines of exactly the box's width: a text of full_a, then full_b, then "cc" must break right
// after each, so a wrap neither loses nor moves a character.
const std::string full_a(box_text_width, 'a');
const std::string full_b(box_text_width, 'b');

std::vector<std::string> numbered_lines(size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) lines.push_back(std::to_string(i));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// joined ends every line with "\n", so the lines_beyond case also relies on a final line break
// adding no line: numbered_lines(box_most_lines + 5) must give just the first box_most_lines
// lines.
INSTANTIATE_TEST_SUITE_P(
    texts, message_box_wrap_cases,
    testing::Values(
        wrap_case{"lines_as_given", "File not found\nContinue?", {"File not found", "Continue?"}},
        wrap_case{"long_line_wraps_without_losing_a_character",
                  full_a + full_b + "cc",
                  {full_a, full_b, "cc"}},
        wrap_case{"line_of_the_full_width_stays_one_line", full_a + "\nx", {full_a, "x"}},
        wrap_case{"empty_line_stays", "a\n\nb", {"a", "", "b"}},
        wrap_case{"final_line_break_adds_no_line", "a\n", {"a"}},
        wrap_case{"lines_beyond_the_most_are_cut", joined(numbered_lines(box_most_lines + 5)),
                  numbered_lines(box_most_lines)},
        wrap_case{"wrapping_stops_at_the_most_lines",
                  std::string(box_text_width*(box_most_lines + 3), 'a'),
                  std::vector<std::string>(box_most_lines, full_a)}),
    [](const testing::TestParamInfo<wrap_case>& info) { return info.param.name; });

// Reads the glyphs of count cells from row, column rightwards, as UTF-8, so they compare with the
// box-drawing strings below.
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
  // A 100-character title and one line more of full-width text than the box holds, so both are
  // cut: the title to 72 characters between its border pieces, the text to rows 2 to 21.
  const message_box box =
      make_box(std::u32string(100, U'T'),
               std::u32string(box_text_width * (box_most_lines + 1), U'x'), U"OK");
  frame cells{};
  overlay_box(cells, box);
  const std::string side = "\u2551";
  const std::string across = "\u2550";
  const std::string text_row = side + " " + std::string(box_text_width, 'x') + " " + side;
  // Columns 1 to 78 are the box: a corner, one border piece, a blank, the 72 title characters, a
  // blank, a border piece and the other corner.
  EXPECT_EQ(characters(cells, 0, 1, 78),
            "\u2554" + across + " " + std::string(72, 'T') + " " + across + "\u2557");
  EXPECT_EQ(characters(cells, 2, 1, 78), text_row);
  EXPECT_EQ(characters(cells, 21, 1, 78), text_row);
  // " OK " at columns 38 to 41 puts the hint in the middle of the 80 columns.
  EXPECT_EQ(characters(cells, 23, 38, 4), " OK ");
  EXPECT_EQ(characters(cells, 24, 1, 78), "\u255A" + repeated(across, 76) + "\u255D");
  // Columns 0 and 79 keep, on every row, the cell that frame cells{} started with.
  for (size_t row = 0; row < cells.size(); ++row) {
    EXPECT_EQ(cells[row][0], shown_cell{}) << row;
    EXPECT_EQ(cells[row][79], shown_cell{}) << row;
  }
}

}  // namespace
}  // namespace platform
