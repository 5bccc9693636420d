/*
 * Pins the screen's number formats against expected strings. It covers integers down to the most
 * negative, rounding to seven digits and the switch from fixed to E notation for floats, doubles
 * keeping whole numbers, the item form and two_digits.
 */
#include "platform/screen/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(number_text, integers_have_a_blank_or_their_minus_sign) {
  EXPECT_EQ(number_text(int32_t{0}), " 0");
  EXPECT_EQ(number_text(int32_t{16776512}), " 16776512");
  EXPECT_EQ(number_text(int32_t{-3}), "-3");
  // Negating this value in 32 bits would overflow; the expected text shows its full magnitude.
  EXPECT_EQ(number_text(std::numeric_limits<int32_t>::min()), "-2147483648");
}

struct single_case {
  float value;
  const char* text;
};

class single_precision : public testing::TestWithParam<single_case> {};

TEST_P(single_precision, prints_at_most_seven_significant_digits) {
  EXPECT_EQ(number_text(GetParam().value), GetParam().text);
}

// 16777216 has eight digits, so it is rounded to seven and moved to E notation. 1e7 trims to a
// single digit and prints 1E+07 with no point.
INSTANTIATE_TEST_SUITE_P(
    cases, single_precision,
    testing::Values(single_case{15638.0f, " 15638"}, single_case{8.0f, " 8"},
                    single_case{0.0f, " 0"}, single_case{0.5f, " .5"}, single_case{-0.5f, "-.5"},
                    single_case{1234567.0f, " 1234567"}, single_case{9999999.0f, " 9999999"},
                    single_case{12345678.0f, " 1.234568E+07"},
                    single_case{16777216.0f, " 1.677722E+07"}, single_case{1e7f, " 1E+07"},
                    single_case{2.5f, " 2.5"}, single_case{1e-7f, " .0000001"},
                    single_case{1.5e-8f, " 1.5E-08"}, single_case{-123.25f, "-123.25"}));

// 16776512 has eight digits, beyond the seven of a float but within the fifteen of a double, so it
// stays whole.
TEST(number_text, double_values_print_whole_numbers_with_all_their_digits) {
  EXPECT_EQ(number_text(5000.0), " 5000");
  EXPECT_EQ(number_text(8388608.0), " 8388608");
  EXPECT_EQ(number_text(16776512.0), " 16776512");
}

TEST(number_text, number_item_is_the_text_and_one_blank) {
  EXPECT_EQ(number_item(15638.0f), " 15638 ");
  EXPECT_EQ(number_item(int32_t{-1}), "-1 ");
}

TEST(two_digits, gives_two_digits_with_a_leading_zero) {
  EXPECT_EQ(two_digits(0.0f), "00");
  EXPECT_EQ(two_digits(7.0f), "07");
  EXPECT_EQ(two_digits(14.0f), "14");
  EXPECT_EQ(two_digits(99.0f), "99");
}

}  // namespace
}  // namespace platform
