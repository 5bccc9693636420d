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
void append(byte_vector& out, std::initializer_list<uint8_t> values) {
  out.insert(out.end(), values.begin(), values.end());
}
void append(byte_vector& out, size_t count, uint8_t value) {
  out.insert(out.end(), count, value);
}

// The 24-bit big-endian bytes by shifts and masks, independent of the split.
std::array<uint8_t, 3> shifted(int32_t x) {
  return {static_cast<uint8_t>(x >> 16), static_cast<uint8_t>((x >> 8) & 0xFF),
          static_cast<uint8_t>(x & 0xFF)};
}

std::string padded_title(std::string text) {
  text.resize(static_cast<size_t>(title_width), ' ');
  return text;
}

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

track_list make_list(float video_standard, const std::vector<track>& tracks) {
  track_list list;
  list.video_standard = video_standard;
  list.track_count = static_cast<float>(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) list[static_cast<int>(i) + 1] = tracks[i];
  return list;
}

byte_vector to_vector(const header_block& header) {
  return byte_vector(header.begin(), header.end());
}

byte_vector slice(const header_block& header, size_t offset, size_t length) {
  return byte_vector(header.begin() + static_cast<std::ptrdiff_t>(offset),
                     header.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

byte_vector as_vector(std::string_view text) {
  return byte_vector(text.begin(), text.end());
}

TEST(Split24Bit, ValuesInRange) {
  struct test_case {
    int32_t x;
    std::array<uint8_t, 3> expected;
  };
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

TEST(Split24Bit, OutOfRangeHasNoByteForm) {
  for (const int32_t x :
       {-1, -256, -65536, 16777216, 16777217, 33554431, std::numeric_limits<int32_t>::max(),
        std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(split_24bit(x), std::nullopt);
  }
}

// Every high and middle byte, each with the low bytes at the edges and in the middle.
TEST(Split24Bit, MatchesShiftsAcrossTheRange) {
  int32_t mismatches = 0;
  int32_t first_mismatch = -1;
  for (int32_t upper = 0; upper <= 0xFFFF; ++upper) {
    for (const int32_t low : {0, 1, 127, 128, 254, 255}) {
      const int32_t x = upper * 256 + low;
      const auto split = split_24bit(x);
      if ((!split || *split != shifted(x)) && mismatches++ == 0) first_mismatch = x;
    }
  }
  EXPECT_EQ(mismatches, 0) << "first at " << first_mismatch;
}

TEST(ByteForm, RoundsToNearestEvenAndRefusesOutsideAByte) {
  EXPECT_EQ(byte_form(0), std::optional<uint8_t>(0));
  EXPECT_EQ(byte_form(255), std::optional<uint8_t>(255));
  EXPECT_EQ(byte_form(2.5L), std::optional<uint8_t>(2));
  EXPECT_EQ(byte_form(3.5L), std::optional<uint8_t>(4));
  EXPECT_EQ(byte_form(-0.4L), std::optional<uint8_t>(0));
  EXPECT_EQ(byte_form(255.5L), std::nullopt);
  EXPECT_EQ(byte_form(256), std::nullopt);
  EXPECT_EQ(byte_form(-1), std::nullopt);
}

TEST(TrackEntry, NumberAndFields) {
  for (int number = 1; number <= max_tracks; ++number) {
    SCOPED_TRACE(number);
    const int32_t start = 704 + 70000 * number;
    const int32_t size = 1000003 * number;
    char digits[3];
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

TEST(TrackEntry, FieldWithoutTwentyFourBitForm) {
  EXPECT_EQ(track_entry(1, 16777216, 0), std::nullopt);
  EXPECT_EQ(track_entry(1, 704, -1), std::nullopt);
  EXPECT_EQ(track_entry(1, -704, 10), std::nullopt);
  EXPECT_EQ(track_entry(1, 704, 16777216), std::nullopt);
  EXPECT_TRUE(track_entry(1, 16777215, 16776512).has_value());
}

// Every cell of the mode byte table; -1 marks the 4-bit stereo cells that do not occur.
TEST(ModeByte, EveryStoredFormAndStandard) {
  struct test_case {
    float bit_depth;
    const char* format_choice;
    int pal_mono, pal_stereo, ntsc_mono, ntsc_stereo;
  };
  const test_case cases[] = {
      {4, "", 0x02, -1, 0x82, -1},      {4, "1", 0x02, -1, 0x82, -1},
      {4, "3", 0x02, -1, 0x82, -1},     {4, "5", 0x02, -1, 0x82, -1},
      {8, "1", 0x05, 0x45, 0x85, 0xC5}, {8, "2", 0x09, 0x49, 0x89, 0xC9},
      {8, "3", 0x0F, 0x4F, 0x8F, 0xCF}, {8, "4", 0x15, 0x55, 0x95, 0xD5},
      {8, "5", 0x19, 0x59, 0x99, 0xD9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bit_depth) + " bits, format \"" + c.format_choice + "\"");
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

TEST(ModeByte, ZeroChannelsLeavesTheByteRangeUnderPal) {
  // 64 x (0 - 1) + 5: negative under PAL, 128 - 64 + 5 under NTSC.
  EXPECT_EQ(mode_byte(0, 0, 8, "1"), -64 + 5);
  EXPECT_EQ(mode_byte(1, 0, 8, "1"), 128 - 64 + 5);
}

TEST(RateCode, EveryAcceptedRate) {
  struct test_case {
    float sample_rate;
    int code;
  };
  const test_case cases[] = {
      {15638, 0xF6}, {11728, 0xB7}, {7819, 0x78}, {5864, 0x58}, {15734, 0xF7}, {7867, 0x78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample_rate);
    EXPECT_EQ(rate_code(c.sample_rate), c.code);
  }
}

TEST(RateCode, RatesFromSixteenKilohertzLeaveTheByteRange) {
  EXPECT_EQ(rate_code(16000), 16 * 16 + 0);
  EXPECT_EQ(rate_code(15999), 16 * 15 + 9);
}

TEST(TrackInfo, SameRateCodeToldApartByTheModeByte) {
  const auto pal = track_info(make_track("A", 1, 7819, 8, 1, 1, "1"), 0);
  const auto ntsc = track_info(make_track("A", 1, 7867, 8, 1, 1, "1"), 1);
  ASSERT_TRUE(pal && ntsc);
  EXPECT_EQ((*pal)[31], 0x78);
  EXPECT_EQ((*ntsc)[31], 0x78);
  EXPECT_EQ((*pal)[29], 5);
  EXPECT_EQ((*ntsc)[29], 133);
}

TEST(TrackInfo, MonoEightBitTrackKeepsTheMixedFormatCode) {
  struct test_case {
    const char* format_choice;
    uint8_t mode;
  };
  for (const auto& c : {test_case{"4", 21}, test_case{"5", 25}, test_case{"1", 5}}) {
    SCOPED_TRACE(c.format_choice);
    const auto record = track_info(make_track("A", 1, 11728, 8, 1, 1, c.format_choice), 0);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)[29], c.mode);
    EXPECT_EQ((*record)[30], 8);
  }
}

TEST(TrackInfo, ValuesWithoutByteForm) {
  EXPECT_EQ(track_info(make_track("A", 0, 11728, 8, 1, 1, "1"), 0), std::nullopt);
  EXPECT_EQ(track_info(make_track("A", 1, 16000, 8, 1, 1, "1"), 0), std::nullopt);
  const auto ntsc_zero_channels = track_info(make_track("A", 0, 7867, 8, 1, 1, "1"), 1);
  ASSERT_TRUE(ntsc_zero_channels.has_value());
  EXPECT_EQ((*ntsc_zero_channels)[29], 0x45);  // reads as a PAL stereo track
}

TEST(HeaderBytes, ThreeTrackExample) {
  const track_list list = make_list(0, {
                                           make_track("Intro", 1, 11728, 8, 101, 102, "1"),
                                           make_track("Theme", 2, 11728, 8, 150, 150, "1"),
                                           make_track("Outro", 1, 5864, 4, 15, 15, "1"),
                                       });
  byte_vector expected;
  append(expected, "ZELTORIN03REUFS");
  append(expected, {0x0F});
  append(expected, "TRACK 01  ");
  append(expected, {0x00, 0x02, 0xC0, 0x00, 0x00, 0x65});
  append(expected, "TRACK 02  ");
  append(expected, {0x00, 0x03, 0x26, 0x00, 0x00, 0x96});
  append(expected, "TRACK 03  ");
  append(expected, {0x00, 0x03, 0xBC, 0x00, 0x00, 0x0F});
  for (int i = 0; i < 11; ++i) append(expected, "reserved entry  ");
  append(expected, "TRACKINFOS");
  append(expected, {0x00, 0x01, 0x00, 0x00, 0x01, 0xC0});
  append(expected, {0x49, 0x0E, 0x14, 0x12, 0x0F});
  append(expected, 24, 0x20);
  append(expected, {0x05, 0x08, 0xB7});
  append(expected, {0x54, 0x08, 0x05, 0x0D, 0x05});
  append(expected, 24, 0x20);
  append(expected, {0x45, 0x08, 0xB7});
  append(expected, {0x4F, 0x15, 0x14, 0x12, 0x0F});
  append(expected, 24, 0x20);
  append(expected, {0x02, 0x04, 0x58});
  append(expected, 704 - expected.size(), 0x00);
  ASSERT_EQ(expected.size(), 704u);
  EXPECT_EQ(to_vector(header_bytes(list)), expected);
}

TEST(HeaderBytes, OneTrack) {
  const track t = make_track(padded_title("SOLO"), 1, 15638, 8, 5000, 5000, "3");
  const header_block header = header_bytes(make_list(0, {t}));
  byte_vector entry;
  append(entry, "TRACK 01  ");
  append(entry, {0x00, 0x02, 0xC0});  // 704
  for (const uint8_t b : shifted(5000)) entry.push_back(b);
  EXPECT_EQ(slice(header, 16, 16), entry);
  for (size_t slot = 2; slot <= 14; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(slice(header, 16 * slot, 16), as_vector("reserved entry  "));
  }
  byte_vector record = as_vector(padded_title("SOLO"));
  append(record, {0x0F, 0x08, 0xF6});  // PAL mono format "3", 15638 Hz
  EXPECT_EQ(slice(header, 256, 32), record);
  EXPECT_EQ(slice(header, 288, 704 - 288), byte_vector(704 - 288, 0));
}

TEST(HeaderBytes, FourteenTracks) {
  std::vector<track> tracks;
  for (int i = 1; i <= 14; ++i) {
    char title[4];
    std::snprintf(title, sizeof title, "T%02d", i);
    const bool four_bits = i % 2 == 0;
    const int32_t stored = 100000 * i + i % 2;
    tracks.push_back(make_track(padded_title(title), 1, 7867, four_bits ? 4.0f : 8.0f, stored,
                                stored, four_bits ? "" : "1"));
  }
  const header_block header = header_bytes(make_list(1, tracks));

  int32_t start = 704;
  for (int i = 1; i <= 14; ++i) {
    SCOPED_TRACE(i);
    const track& t = tracks[static_cast<size_t>(i - 1)];
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", i);
    byte_vector entry;
    append(entry, "TRACK ");
    append(entry, digits);
    append(entry, "  ");
    for (const uint8_t b : shifted(start)) entry.push_back(b);
    for (const uint8_t b : shifted(t.stored_size)) entry.push_back(b);
    EXPECT_EQ(slice(header, 16 * static_cast<size_t>(i), 16), entry);

    byte_vector record = as_vector(t.title);  // capitals, digits and blanks keep their bytes
    if (t.bit_depth == 4) {
      append(record, {0x82, 0x04, 0x78});  // NTSC 4 bits, 7867 Hz
    } else {
      append(record, {0x85, 0x08, 0x78});  // NTSC mono format "1", 7867 Hz
    }
    EXPECT_EQ(slice(header, 256 + 32 * static_cast<size_t>(i - 1), 32), record);
    start += t.reserved_size;
  }
  EXPECT_EQ(slice(header, 240, 10), as_vector("TRACKINFOS"));
  EXPECT_EQ(slice(header, 672, 3), as_vector("T14"));  // the record of track 14 ends at 703
}

TEST(HeaderBytes, TableChoiceLeavesNoTrace) {
  std::vector<track> tracks = {make_track("A", 1, 11728, 8, 10, 10, "1", "1"),
                               make_track("B", 2, 11728, 8, 20, 20, "2", "1")};
  const header_block first = header_bytes(make_list(0, tracks));
  tracks[0].table_choice = "3";
  tracks[1].table_choice = "2";
  EXPECT_EQ(header_bytes(make_list(0, tracks)), first);
}

TEST(HeaderBytes, StereoAfterStereoWithoutAlignment) {
  const header_block header =
      header_bytes(make_list(0, {make_track("A", 2, 11728, 8, 200, 200, "4"),
                                 make_track("B", 2, 11728, 8, 300, 300, "5")}));
  const auto second_start = split_24bit(704 + 200);
  ASSERT_TRUE(second_start.has_value());
  EXPECT_EQ(slice(header, 32 + 10, 3), byte_vector(second_start->begin(), second_start->end()));
}

TEST(HeaderBytes, ValuesWithoutByteFormSkipOnlyTheirWrite) {
  const header_block header = header_bytes(
      make_list(0, {make_track("A", 1, 11728, 8, -1, -1, "1"),  // stored size without 24-bit form
                    make_track("B", 0, 11728, 8, 40, 40, "1"),  // mode byte without byte form
                    make_track("C", 1, 11728, 8, 50, 50, "1")}));
  EXPECT_EQ(slice(header, 16, 16), as_vector("reserved entry  "));
  EXPECT_EQ(slice(header, 256 + 29, 3), byte_vector({0x05, 0x08, 0xB7}));
  EXPECT_EQ(slice(header, 288, 32), byte_vector(32, 0));
  // Track 3 starts at 704 - 1 + 40 all the same.
  byte_vector third;
  append(third, "TRACK 03  ");
  for (const uint8_t b : shifted(743)) third.push_back(b);
  for (const uint8_t b : shifted(50)) third.push_back(b);
  EXPECT_EQ(slice(header, 48, 16), third);
}

TEST(HeaderBytes, EmptyTrackBehindAFullImageHasNoStartOffset) {
  const int32_t capacity = image_size - data_start;
  const header_block header =
      header_bytes(make_list(0, {make_track("A", 1, 11728, 8, capacity, capacity, "1"),
                                 make_track("B", 1, 11728, 8, 0, 0, "1")}));
  byte_vector first;
  append(first, "TRACK 01  ");
  append(first, {0x00, 0x02, 0xC0});
  for (const uint8_t b : shifted(capacity)) first.push_back(b);
  EXPECT_EQ(slice(header, 16, 16), first);
  EXPECT_EQ(slice(header, 32, 16), as_vector("reserved entry  "));  // would start at 16777216
  EXPECT_NE(slice(header, 288, 32), byte_vector(32, 0));            // its record is still written
}

}  // namespace
