/*
 * Checks what a message box's text turns into: each case pairs input bytes with the UTF-8 of the
 * characters the box shows, so whole strings are compared. A case's name is also its test name.
 */
#include "platform/screen/box_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/screen/utf8.h"

namespace platform {
namespace {

struct box_text_case {
  const char* name;
  std::string text;
  std::string shown;  // as UTF-8
};

// gtest uses this to describe a parameter; printing only the name keeps the raw control bytes of a
// case's text out of the test log.
void PrintTo(const box_text_case& item, std::ostream* out) {
  *out << item.name;
}

class box_text_cases : public testing::TestWithParam<box_text_case> {};

TEST_P(box_text_cases, text_shows_as_its_characters_or_as_glyphs_of_its_bytes) {
  EXPECT_EQ(box_text_utf8(GetParam().text), GetParam().shown);
}

// The last case joins the output of one_box_line with a plain "\n": the breaks inside the quoted
// name become glyphs, while the one after it still breaks the line.
INSTANTIATE_TEST_SUITE_P(
    texts, box_text_cases,
    testing::Values(
        box_text_case{"plain_text_and_line_breaks", "File not found\n\nContinue?",
                      "File not found\n\nContinue?"},
        box_text_case{"utf8_name_as_itself",
                      "M\xc3\xa4"
                      "dchen \xe2\x82\xac \xf0\x9f\x8e\xb5",
                      "M\xc3\xa4"
                      "dchen \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        box_text_case{"controls_as_glyphs", "\x1b[2J\x07\r\t\x7f",
                      "\u2190[2J\u2022\u266a\u25cb\u2302"},
        box_text_case{"c1_control_in_utf8_as_glyphs_of_its_bytes", "\xc2\x9b", "\u252c\u00a2"},
        box_text_case{"bidirectional_override_as_glyphs",
                      "a\xe2\x80\xae"
                      "b",
                      "a\u0393\u00c7\u00ab"
                      "b"},
        box_text_case{"byte_of_no_utf8_form_as_its_glyph", "\xe4\xff\x80", "\u03a3 \u00c7"},
        box_text_case{"overlong_form_as_glyphs", "\xe0\x80\xaf", "\u03b1\u00c7\u00bb"},
        box_text_case{"surrogate_as_glyphs", "\xed\xa0\x80", "\u03c6\u00e1\u00c7"},
        box_text_case{"cut_sequence_as_glyphs", "\xe2\x82", "\u0393\u00e9"},
        box_text_case{"line_breaks_kept_in_a_line_as_glyphs_the_others_stay",
                      one_box_line("open \"a\n\nb\x1b\"") + "\nFile not found",
                      "open \"a\u25d9\u25d9b\u2190\"\nFile not found"}),
    [](const testing::TestParamInfo<box_text_case>& info) { return info.param.name; });

// A fits function that refuses every character outside ASCII, so any multibyte character falls
// back to one glyph per byte.
bool ascii_only(char32_t character) {
  return character < 0x80;
}

// When fits refuses it, the two-byte character becomes two glyphs, one for each byte; with no fits
// given, the same input keeps its character, as the second expectation shows.
TEST(box_text, a_character_the_caller_refuses_shows_as_glyphs_of_its_bytes) {
  EXPECT_EQ(utf8_of(box_glyphs("M\xc3\xa4"
                               "d",
                               ascii_only)),
            "M\u251c\u00f1"
            "d");
  EXPECT_EQ(utf8_of(box_glyphs("M\xc3\xa4"
                               "d")),
            "M\u00e4"
            "d");
}

// Also where the terminal shows nothing but ASCII look-alikes: one glyph a byte.
TEST(box_text, a_line_break_kept_in_a_line_is_one_glyph_whatever_the_caller_refuses) {
  // The kept breaks still come out as one glyph each, although ascii_only would refuse that glyph
  // as a character, while the appended "\n" stays a real line break.
  EXPECT_EQ(box_glyphs(one_box_line("a\nb\n") + "\nc", ascii_only), U"a\u25d9b\u25d9\nc");
}

}  // namespace
}  // namespace platform
