/*
 * Runs make_box on texts and compares the rows it builds, as UTF-8, with the expected rows. The
 * inputs are ASCII widened one byte to one character. The helpers build the expected rows from
 * full-width rows, numbered lines and joined pieces, so most cases follow box_text_width and
 * box_most_lines rather than fixed numbers.
 */
#include "platform/screen/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/utf8.h"

namespace platform {
namespace {

// Widens each byte to a character of the same value, which matches the text only for ASCII; every
// case here is ASCII.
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

const std::string full_a(box_text_width, 'a');
const std::string full_b(box_text_width, 'b');

std::vector<std::string> numbered_lines(size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) lines.push_back(std::to_string(i));
  return lines;
}

// Ends every line with "\n", including the last, which make_box must not count as an extra empty
// line.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> followed_by(std::vector<std::string> lines,
                                     const std::vector<std::string>& more,
                                     const std::vector<std::string>& last) {
  lines.insert(lines.end(), more.begin(), more.end());
  lines.insert(lines.end(), last.begin(), last.end());
  return lines;
}

// 23 rows of a path, 17 of which leave room for the three lines under it.
const std::string long_place = "open_for_reading \"/" + std::string(1600, 'a') + "/missing.wav\"";

// Its start and its end, the ellipsis in the middle of the 17 rows it keeps.
std::vector<std::string> long_place_rows() {
  // The path takes 23 rows and the three lines under it make 26, so 6 rows must go, leaving 17
  // rows of 74, which is 1258 characters. Less the dots, 1255 remain, and the head keeps 627 of
  // them. That is 35 characters past eight full rows, so the dots sit at column 35 of the ninth
  // row, and the 628 characters kept from the end fill that row and eight more.
  std::vector<std::string> rows = {"open_for_reading \"/" + std::string(55, 'a')};
  rows.insert(rows.end(), 7, full_a);
  rows.push_back(std::string(35, 'a') + "..." + std::string(36, 'a'));
  rows.insert(rows.end(), 7, full_a);
  rows.push_back(std::string(61, 'a') + "/missing.wav\"");
  return rows;
}

// In wrapping_stops_at_the_most_lines, a single line of 23 rows must lose 3. Twenty rows of 74
// less the dots keep 1477, and a head of 738 would put the dots at column 72 and split them over
// the wrap. So the head drops to 737, and the tenth row ends with them.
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
                  followed_by(std::vector<std::string>(9, full_a),
                              {std::string(box_text_width - 3, 'a') + "..."},
                              std::vector<std::string>(10, full_a))},
        wrap_case{"long_path_gives_way_in_its_middle_so_message_and_question_show",
                  long_place + "\nFile not found\n\nContinue?",
                  followed_by(long_place_rows(), {"File not found", "", "Continue?"}, {})},
        wrap_case{
            "text_that_just_fits_is_not_shortened",
            std::string(box_text_width*(box_most_lines - 3), 'a') + "\nFile not found\n\nContinue?",
            followed_by(std::vector<std::string>(box_most_lines - 3, full_a),
                        {"File not found", "", "Continue?"}, {})}),
    [](const testing::TestParamInfo<wrap_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
