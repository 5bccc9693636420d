/*
 * Checks the header-building functions one at a time against values worked out by hand or by plain
 * shifts. It covers split_24bit over its whole range and past both ends, and byte_form's rounding
 * and limits. It covers track_entry for every slot, mode_byte over its full table and odd inputs,
 * rate_code for each accepted rate, and the last three bytes of track_info's record. The helpers
 * build expected bytes without calling the code under test.
 */
#include "image/image_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using byte_vector = std::vector<uint8_t>;

void append(byte_vector& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The 24-bit big-endian bytes by shifts and masks, independent of the split.
std::array<uint8_t, 3> shifted(int32_t x) {
  // For x in 0 to 16777215 the shift by 16 needs no mask; 704 = 0x2C0 gives 0x00, 0x02, 0xC0.
  return {static_cast<uint8_t>(x >> 16), static_cast<uint8_t>((x >> 8) & 0xFF),
          static_cast<uint8_t>(x & 0xFF)};
}

// Sets only the fields these tests hand to track_info. The title stays unpadded, since
// to_screen_codes pads it to the record's width. table_choice defaults to "1".
track make_track(std::string title, float channels, float sample_rate, float bit_depth,
                 int32_t stored_size, int32_t reserved_size, std::string format_choice,
                 std::string table_choice = "1") {
  track t;
  t.title = std::move(title);
  t.channels = channels;
  t.sample_rate = sample_rate;
  t.bit_depth = bit_depth;
  t.stored_size = stored_size;
  t.reserved_size = reserved_size;
  t.format_choice = std::move(format_choice);
  t.table_choice = std::move(table_choice);
  return t;
}

TEST(split_24bit, values_in_range) {
  struct test_case {
    int32_t x;
    std::array<uint8_t, 3> expected;
  };
  // The cases include the offsets and stored size of the three-track example image (704, 806, 956,
  // 101), the TRACKINFOS fields 256 and 448, and the largest 24-bit value.
  const test_case cases[] = {
      {0, {0x00, 0x00, 0x00}},   {101, {0x00, 0x00, 0x65}},      {704, {0x00, 0x02, 0xC0}},
      {806, {0x00, 0x03, 0x26}}, {956, {0x00, 0x03, 0xBC}},      {256, {0x00, 0x01, 0x00}},
      {448, {0x00, 0x01, 0xC0}}, {16777215, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(split_24bit(c.x), std::optional(c.expected));
  }
}

TEST(split_24bit, out_of_range_has_no_byte_form) {
  // Values just outside both ends and the two int32 extremes. None of them may get a byte triple.
  for (const int32_t x :
       {-1, -256, -65536, 16777216, 16777217, 33554431, std::numeric_limits<int32_t>::max(),
        std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(split_24bit(x), std::nullopt);
  }
}

// Every high and middle byte, each with the low bytes at the edges and in the middle.
TEST(split_24bit, matches_shifts_across_the_range) {
  int32_t mismatches = 0;
  int32_t first_mismatch = -1;
  // 65536 upper parts times 6 low bytes makes 393216 values. The last is 0xFFFF x 256 + 255 =
  // 16777215, the top of the range.
  for (int32_t upper = 0; upper <= 0xFFFF; ++upper) {
    for (const int32_t low : {0, 1, 127, 128, 254, 255}) {
      const int32_t x = upper * 256 + low;
      const auto split = split_24bit(x);
      // Counts every mismatch but keeps only the first. A failure then reports one count and a
      // value to start from, not thousands of lines.
      if ((!split || *split != shifted(x)) && mismatches++ == 0) first_mismatch = x;
    }
  }
  EXPECT_EQ(mismatches, 0) << "first at " << first_mismatch;
}

TEST(byte_form, rounds_to_nearest_even_and_refuses_outside_a_byte) {
  EXPECT_EQ(byte_form(0), std::optional<uint8_t>(0));
  EXPECT_EQ(byte_form(255), std::optional<uint8_t>(255));
  // The long double literals become doubles. 2.5 and 3.5 are exact, so these check ties to even: 2
  // and 4.
  EXPECT_EQ(byte_form(2.5L), std::optional<uint8_t>(2));
  EXPECT_EQ(byte_form(3.5L), std::optional<uint8_t>(4));
  // -0.4 rounds to zero and still fits a byte. 255.5 rounds up to 256 and does not.
  EXPECT_EQ(byte_form(-0.4L), std::optional<uint8_t>(0));
  EXPECT_EQ(byte_form(255.5L), std::nullopt);
  EXPECT_EQ(byte_form(256), std::nullopt);
  EXPECT_EQ(byte_form(-1), std::nullopt);
}

TEST(track_entry, number_and_fields) {
  for (int number = 1; number <= max_tracks; ++number) {
    SCOPED_TRACE(number);
    // At slot 14 the start is 980704 and the size 14000042. Both still fit in 24 bits.
    const int32_t start = 704 + 70000 * number;
    const int32_t size = 1000003 * number;
    char digits[3];
    // The three-byte buffer holds the two digits and the terminating zero.
    std::snprintf(digits, sizeof digits, "%02d", number);
    byte_vector expected;
    append(expected, "TRACK ");
    append(expected, digits);
    append(expected, "  ");
    for (const uint8_t b : shifted(start)) expected.push_back(b);
    for (const uint8_t b : shifted(size)) expected.push_back(b);
    const auto entry = track_entry(number, start, size);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(byte_vector(entry->begin(), entry->end()), expected);
  }
}

TEST(track_entry, field_without_twenty_four_bit_form) {
  // Each call fails on one field alone: a start of 16777216, a size of -1, a start of -704, a size
  // of 16777216.
  EXPECT_EQ(track_entry(1, 16777216, 0), std::nullopt);
  EXPECT_EQ(track_entry(1, 704, -1), std::nullopt);
  EXPECT_EQ(track_entry(1, -704, 10), std::nullopt);
  EXPECT_EQ(track_entry(1, 704, 16777216), std::nullopt);
  // A start of 16777215 and a size of 16776512 are each inside 24 bits, so the entry is made; the
  // two are not checked against each other.
  EXPECT_TRUE(track_entry(1, 16777215, 16776512).has_value());
}

// Every cell of the mode byte table; -1 marks the 4-bit stereo cells that do not occur.
TEST(mode_byte, every_stored_form_and_standard) {
  struct test_case {
    float bit_depth;
    const char* format_choice;
    int pal_mono, pal_stereo, ntsc_mono, ntsc_stereo;
  };
  // Worked: 8-bit "4" is 1 + 4 x 4 + 4 = 21 = 0x15, and NTSC stereo adds 128 + 64 to give 0xD5.
  // The 4-bit rows give 2 or 0x82 for every key, the empty one included.
  const test_case cases[] = {
      {4, "", 0x02, -1, 0x82, -1},      {4, "1", 0x02, -1, 0x82, -1},
      {4, "3", 0x02, -1, 0x82, -1},     {4, "5", 0x02, -1, 0x82, -1},
      {8, "1", 0x05, 0x45, 0x85, 0xC5}, {8, "2", 0x09, 0x49, 0x89, 0xC9},
      {8, "3", 0x0F, 0x4F, 0x8F, 0xCF}, {8, "4", 0x15, 0x55, 0x95, 0xD5},
      {8, "5", 0x19, 0x59, 0x99, 0xD9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bit_depth) + " bits, format \"" + c.format_choice + "\"");
    // The first argument is the video standard, 0 for PAL and 1 for NTSC; the second is the
    // channel count.
    EXPECT_EQ(mode_byte(0, 1, c.bit_depth, c.format_choice), c.pal_mono);
    EXPECT_EQ(mode_byte(1, 1, c.bit_depth, c.format_choice), c.ntsc_mono);
    if (c.pal_stereo >= 0) {
      EXPECT_EQ(mode_byte(0, 2, c.bit_depth, c.format_choice), c.pal_stereo);
    }
    if (c.ntsc_stereo >= 0) {
      EXPECT_EQ(mode_byte(1, 2, c.bit_depth, c.format_choice), c.ntsc_stereo);
    }
  }
}

TEST(mode_byte, zero_channels_leaves_the_byte_range_under_pal) {
  // 64 x (0 - 1) + 5: negative under PAL, 128 - 64 + 5 under NTSC.
  EXPECT_EQ(mode_byte(0, 0, 8, "1"), -64 + 5);
  // Under NTSC the added 128 lifts the same sum to 69 = 0x45, which fits a byte.
  EXPECT_EQ(mode_byte(1, 0, 8, "1"), 128 - 64 + 5);
}

// The menus never give an 8-bit track such a key; its code stays defined all the same.
TEST(mode_byte, key_outside_the_five_formats_gives_code_1) {
  // Near misses: a leading zero, a trailing blank and digits on either side of 1 to 5. Only an
  // exact key picks a format code.
  for (const char* key : {"", "0", "6", "01", "1 ", "x"}) {
    SCOPED_TRACE(std::string("format \"") + key + "\"");
    EXPECT_EQ(mode_byte(0, 1, 8, key), 1);
    EXPECT_EQ(mode_byte(1, 2, 8, key), 128 + 64 + 1);
  }
}

TEST(rate_code, every_accepted_rate) {
  struct test_case {
    float sample_rate;
    int code;
  };
  // Each code is 16 x whole thousands + the hundreds digit. 15638 gives 240 + 6 = 0xF6, and 11728
  // gives 176 + 7 = 0xB7. 7819 and 7867 share 0x78.
  const test_case cases[] = {
      {15638, 0xF6}, {11728, 0xB7}, {7819, 0x78}, {5864, 0x58}, {15734, 0xF7}, {7867, 0x78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample_rate);
    EXPECT_EQ(rate_code(c.sample_rate), c.code);
  }
}

TEST(rate_code, rates_from_sixteen_kilohertz_leave_the_byte_range) {
  // 16000 gives 256 and 15999 gives 249. The value comes back as is, so the range check falls to
  // track_info.
  EXPECT_EQ(rate_code(16000), 16 * 16 + 0);
  EXPECT_EQ(rate_code(15999), 16 * 15 + 9);
}

TEST(track_info, same_rate_code_told_apart_by_the_mode_byte) {
  // Byte 29 of the record holds the mode byte, byte 30 the bit depth and byte 31 the rate code.
  const auto pal = track_info(make_track("A", 1, 7819, 8, 1, 1, "1"), 0);
  const auto ntsc = track_info(make_track("A", 1, 7867, 8, 1, 1, "1"), 1);
  ASSERT_TRUE(pal && ntsc);
  EXPECT_EQ((*pal)[31], 0x78);
  EXPECT_EQ((*ntsc)[31], 0x78);
  EXPECT_EQ((*pal)[29], 5);
  // 133 = 128 + 5, so only the standard's 128 tells these two tracks apart.
  EXPECT_EQ((*ntsc)[29], 133);
}

TEST(track_info, mono_eight_bit_track_keeps_the_mixed_format_code) {
  struct test_case {
    const char* format_choice;
    uint8_t mode;
  };
  // Mono formats "4" and "5" keep the extra 4 in their code, giving 21 and 25, and still store 8
  // bits.
  for (const auto& c : {test_case{"4", 21}, test_case{"5", 25}, test_case{"1", 5}}) {
    SCOPED_TRACE(c.format_choice);
    const auto record = track_info(make_track("A", 1, 11728, 8, 1, 1, c.format_choice), 0);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[29], c.mode);
    EXPECT_EQ((*record)[30], 8);
  }
}

TEST(track_info, values_without_byte_form) {
  // Zero channels under PAL gives a mode byte of -59, and 16000 Hz gives a rate code of 256.
  // Either one makes the whole record nullopt.
  EXPECT_EQ(track_info(make_track("A", 0, 11728, 8, 1, 1, "1"), 0), std::nullopt);
  EXPECT_EQ(track_info(make_track("A", 1, 16000, 8, 1, 1, "1"), 0), std::nullopt);
  // NTSC's 128 turns the same zero-channel sum into 69, which passes the range check.
  const auto ntsc_zero_channels = track_info(make_track("A", 0, 7867, 8, 1, 1, "1"), 1);
  ASSERT_TRUE(ntsc_zero_channels.has_value());
  EXPECT_EQ((*ntsc_zero_channels)[29], 0x45);  // reads as a PAL stereo track
}

}  // namespace
