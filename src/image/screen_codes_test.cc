/*
 * Checks the mapping from text bytes to screen codes: padding and cutting to the requested count,
 * both ends of each row of the mapping, and a sweep of all 256 bytes. The sweep allows only codes
 * the mapping can produce.
 */
#include "image/screen_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

namespace {

// Builds raw byte strings from ints, so zero and bytes above 127 need no escapes.
std::string bytes(std::initializer_list<int> values) {
  std::string result;
  for (const int v : values) result.push_back(static_cast<char>(v));
  return result;
}

TEST(to_screen_codes, mixed_text_padded_to_twenty_nine) {
  // Worked: the text is 21 characters. Z stays 0x5A and small a becomes 1. _ becomes 100 = 0x64, [
  // becomes 0x1B, ^ becomes 0x1E and ] becomes 0x1D. { has no glyph and becomes a blank. Eight
  // blanks then make 29.
  const std::string expected =
      bytes({0x5A, 0x01, 0x0B, 0x64, 0x54, 0x08, 0x05, 0x0D, 0x05, 0x20, 0x1B,
             0x52, 0x05, 0x16, 0x1E, 0x32, 0x1D, 0x20, 0x01, 0x20, 0x02}) +
      std::string(8, '\x20');
  EXPECT_EQ(to_screen_codes("Zak_Theme [Rev^2] a{b", 29), expected);
}

TEST(to_screen_codes, mixed_text_cut_to_one) {
  EXPECT_EQ(to_screen_codes("Zak_Theme [Rev^2] a{b", 1), bytes({0x5A}));
}

TEST(to_screen_codes, lengths_and_special_characters) {
  struct test_case {
    std::string_view text;
    int count;
    std::string expected;
  };
  // A count of 0 or below gives "" even when there is text. The explicit length in the last case
  // keeps the zero byte in the view.
  const test_case cases[] = {
      {"", 29, std::string(29, ' ')},
      {"", 0, ""},
      {"ABC", 0, ""},
      {"ABC", -3, ""},
      {"ABC", 3, "ABC"},               // exactly n: no blank added
      {"ABCD", 3, "ABC"},              // longer: cut after position n
      {"AB", 3, bytes({65, 66, 32})},  // one short: one blank at the end
      {"@", 1, bytes({0})},
      {"AZ", 2, bytes({65, 90})},
      {"az", 2, bytes({1, 26})},
      {"\\,", 2, bytes({44, 44})},                            // backslash shares the comma's code
      {"\xE9\xFC\x80\xFF", 4, bytes({32, 32, 32, 32})},       // letters with diacritics, high bytes
      {std::string_view("A\0B", 3), 3, bytes({65, 32, 66})},  // a zero byte is a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.count));
    EXPECT_EQ(to_screen_codes(c.text, c.count), c.expected);
  }
}

// The first and last byte of each row of the mapping table.
TEST(to_screen_codes, every_row_of_the_mapping) {
  struct test_case {
    int input;
    int code;
  };
  // Each range is tried at both ends and just outside them. 32 and 96 give blanks, 33 to 63 keep
  // their value, and 97 to 122 drop by 96.
  const test_case cases[] = {
      {0, 32},   {31, 32}, {32, 32}, {33, 33},  {48, 48},  {57, 57},  {63, 63},
      {64, 0},   {65, 65}, {90, 90}, {91, 27},  {92, 44},  {93, 29},  {94, 30},
      {95, 100}, {96, 32}, {97, 1},  {122, 26}, {123, 32}, {127, 32}, {255, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(to_screen_codes(bytes({c.input}), 1), bytes({c.code}));
  }
}

TEST(to_screen_codes, never_gives_codes_without_a_character) {
  std::string all_bytes;
  for (int a = 0; a <= 255; ++a) all_bytes.push_back(static_cast<char>(a));
  const std::string codes = to_screen_codes(all_bytes, 256);
  ASSERT_EQ(codes.size(), 256u);
  std::set<int> allowed;
  // The allowed set is exactly the ranges and single codes the mapping returns; 28, 31 and 64 stay
  // out of it.
  for (int c = 0; c <= 27; ++c) allowed.insert(c);
  for (int c : {29, 30, 100}) allowed.insert(c);
  for (int c = 32; c <= 63; ++c) allowed.insert(c);
  for (int c = 65; c <= 90; ++c) allowed.insert(c);
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(allowed.contains(static_cast<uint8_t>(codes[i])));
  }
}

}  // namespace
