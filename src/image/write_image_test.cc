/*
 * Runs write_image through phase_fixture and reads the resulting image back byte for byte.
 * expected_header rebuilds the 704-byte header from a list of expected tracks, summing start
 * offsets from 704 by itself; other tests spell the bytes out by hand. The cases cover a worked
 * three-track image, one and fourteen tracks, and every mode byte and rate code under both
 * standards. They also cover rewriting a file longer or shorter than 16 MiB, refusing an input
 * file as output, empty tracks behind a full image, and values that have no byte form.
 */
#include "image/write_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/phase_fixture.h"

namespace {

using byte_vector = std::vector<uint8_t>;
using test_support::bytes_at;
using test_support::phase_fixture;

// 256 bytes of directory plus 14 records of 32 bytes: 256 + 448 = 704.
constexpr size_t header_size = 704;

void append(byte_vector& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}
void append(byte_vector& out, std::initializer_list<uint8_t> values) {
  out.insert(out.end(), values.begin(), values.end());
}
// Takes 64 bits so summed starts pass without narrowing. Only the low three bytes are written,
// most significant first.
void append_be24(byte_vector& out, int64_t value) {
  append(out, {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
               static_cast<uint8_t>(value)});
}

// What a test expects of one track's directory entry and record. Titles use
// capitals, digits and blanks only, whose screen codes are their own bytes.
struct expected_track {
  std::string title;
  // The mode byte, the bit-depth byte and the rate code, in the order of the record's last three
  // bytes.
  uint8_t mode;
  uint8_t bits;
  uint8_t rate;
  // stored_size goes into the entry. reserved_size only moves the next track's start.
  int32_t stored_size;
  int32_t reserved_size;
};

// The header as the image format lays it out, start offsets summed here.
byte_vector expected_header(const std::vector<expected_track>& tracks) {
  byte_vector header;
  append(header, "ZELTORIN03REUFS");
  append(header, {0x0F});
  int64_t start = 704;
  for (size_t i = 0; i < 14; ++i) {
    if (i < tracks.size()) {
      append(header, "TRACK ");
      // Slot numbers below 10 get a leading zero, so slot 9 reads "09" and slot 10 reads "10".
      append(header, std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "  ");
      append_be24(header, start);
      append_be24(header, tracks[i].stored_size);
      start += tracks[i].reserved_size;
    } else {
      append(header, "reserved entry  ");
    }
  }
  append(header, "TRACKINFOS");
  // Offset 0x000100 = 256 and length 0x0001C0 = 448 follow the 10-letter name, filling the 16-byte
  // entry.
  append(header, {0x00, 0x01, 0x00, 0x00, 0x01, 0xC0});
  for (const expected_track& t : tracks) {
    std::string name = t.title;
    // The title is padded with blanks to the 29-byte field. Its characters' screen codes are their
    // own bytes, so no conversion is needed.
    name.resize(29, ' ');
    append(header, name);
    append(header, {t.mode, t.bits, t.rate});
  }
  // The record slots of absent tracks stay zero up to byte 704.
  header.resize(header_size, 0);
  return header;
}

// Pads the title to 29 bytes as well. The fixture sets channels, bits, sizes and format; the rate
// is set here afterwards. The format defaults to "1".
track& add(phase_fixture& f, std::string title, float channels, float rate, float bits,
           int32_t stored, int32_t reserved, std::string format = "1") {
  track& t = f.add_track(channels, bits, stored, reserved, std::move(format));
  title.resize(29, ' ');
  t.title = title;
  t.sample_rate = rate;
  return t;
}

// Checks the half-open range [from, to); an empty range always passes.
bool all_bytes_are(const byte_vector& bytes, size_t from, size_t to, uint8_t value) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to),
                     [value](uint8_t b) { return b == value; });
}

TEST(write_image, writes_the_three_track_example_byte_for_byte) {
  phase_fixture f;
  // Intro reserves 102, one more than its stored 101. So Theme starts at 704 + 102 = 806 and Outro
  // at 806 + 150 = 956.
  add(f, "Intro", 1, 11728, 8, 101, 102);
  add(f, "Theme", 2, 11728, 8, 150, 150);
  add(f, "Outro", 1, 5864, 4, 15, 15);
  f.run->output_suffix = "_6581";

  write_image(f.sys, *f.run);

  EXPECT_EQ(f.run->output_name, "ZELTORIN_6581.reu");
  byte_vector expected;
  append(expected, "ZELTORIN03REUFS");
  append(expected, {0x0F});
  append(expected, "TRACK 01  ");
  // Each entry holds the start and then the stored size: 704 = 0x0002C0 and 101 = 0x000065.
  append(expected, {0x00, 0x02, 0xC0, 0x00, 0x00, 0x65});
  append(expected, "TRACK 02  ");
  append(expected, {0x00, 0x03, 0x26, 0x00, 0x00, 0x96});
  append(expected, "TRACK 03  ");
  append(expected, {0x00, 0x03, 0xBC, 0x00, 0x00, 0x0F});
  for (int slot = 4; slot <= 14; ++slot) append(expected, "reserved entry  ");
  append(expected, "TRACKINFOS");
  append(expected, {0x00, 0x01, 0x00, 0x00, 0x01, 0xC0});
  // Each record is the title's codes, 24 blanks, then mode, bits and rate. Small letters drop by
  // 96 (n becomes 0x0E). Theme is stereo, so 64 + 5 = 0x45. Outro is 4-bit: code 2, bits 4, and
  // 5864 gives 0x58.
  const std::vector<std::pair<byte_vector, byte_vector>> records = {
      {{0x49, 0x0E, 0x14, 0x12, 0x0F}, {0x05, 0x08, 0xB7}},
      {{0x54, 0x08, 0x05, 0x0D, 0x05}, {0x45, 0x08, 0xB7}},
      {{0x4F, 0x15, 0x14, 0x12, 0x0F}, {0x02, 0x04, 0x58}}};
  for (const auto& [name, tail] : records) {
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), 24, 0x20);
    expected.insert(expected.end(), tail.begin(), tail.end());
  }
  expected.resize(header_size, 0);

  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  EXPECT_EQ(bytes_at(image, 0, header_size), expected);
  EXPECT_TRUE(all_bytes_are(image, header_size, image.size(), 0));
  EXPECT_EQ(f.run->tracks[1].start_offset, 704);
  EXPECT_EQ(f.run->tracks[2].start_offset, 806);
  EXPECT_EQ(f.run->tracks[3].start_offset, 956);
  EXPECT_TRUE(f.front.error_boxes().empty());
}

TEST(write_image, one_track_leaves_thirteen_reserved_slots_and_zero_records) {
  phase_fixture f;
  // An 8-bit track in format "3" gives mode 0x0F, and 15638 Hz gives rate code 0xF6.
  add(f, "SOLO 1", 1, 15638, 8, 70000, 70000, "3");
  f.run->output_suffix = "_FPGA";

  write_image(f.sys, *f.run);

  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  EXPECT_EQ(bytes_at(image, 0, header_size),
            expected_header({{"SOLO 1", 0x0F, 8, 0xF6, 70000, 70000}}));
  // From 288, the end of the first record, every absent record and all data stay zero.
  EXPECT_TRUE(all_bytes_are(image, 288, image.size(), 0));
  EXPECT_TRUE(f.folder.exists("ZELTORIN_FPGA.reu"));
}

TEST(write_image, fourteen_tracks_fill_every_slot_and_chain_their_start_offsets) {
  phase_fixture f;
  std::vector<expected_track> expected;
  for (int i = 1; i <= 14; ++i) {
    const bool stereo = i % 3 == 0;
    // An odd stored size in front of a stereo track carries the alignment byte.
    const int32_t stored = 1000 * i + (i % 3 == 2 ? 1 : 0);
    // Each reserved size is even: 1000 x i, or 1000 x i + 2 behind an odd stored size. So every
    // start is 704 plus even sums, and the stereo tracks at multiples of 3 start on even offsets.
    const int32_t reserved = stored + (i % 3 == 2 ? 1 : 0);
    const std::string title = "NUMBER " + std::to_string(i);
    add(f, title, stereo ? 2 : 1, 11728, 8, stored, reserved, "2");
    expected.push_back(
        {title, static_cast<uint8_t>(stereo ? 0x49 : 0x09), 8, 0xB7, stored, reserved});
  }
  f.run->output_suffix = "_8580";

  write_image(f.sys, *f.run);

  const byte_vector image = f.image();
  const byte_vector header = bytes_at(image, 0, header_size);
  EXPECT_EQ(header, expected_header(expected));
  EXPECT_EQ(
      std::search(header.begin(), header.end(), std::begin("reserved"), std::end("reserved") - 1),
      header.end());
  int32_t start = 704;
  for (int i = 1; i <= 14; ++i) {
    // Track i starts at 704 plus the reserved sizes of tracks 1 to i - 1.
    EXPECT_EQ(f.run->tracks[i].start_offset, start) << "track " << i;
    if (f.run->tracks[i].channels == 2) {
      EXPECT_EQ(start % 2, 0) << "stereo track " << i;
    }
    start += f.run->tracks[i].reserved_size;
  }
  EXPECT_TRUE(all_bytes_are(image, header_size, image.size(), 0));
}

struct mode_case {
  float channels;
  float bits;
  std::string format;
  float rate;
  uint8_t mode;
  uint8_t rate_code;
};

// Every mode byte and rate code of the format, one image per video standard.
void expect_mode_and_rate_bytes(float video_standard, const std::vector<mode_case>& cases) {
  phase_fixture f;
  f.run->tracks.video_standard = video_standard;
  for (const mode_case& c : cases) add(f, "T", c.channels, c.rate, c.bits, 10, 10, c.format);

  write_image(f.sys, *f.run);

  const byte_vector image = f.image();
  for (size_t i = 0; i < cases.size(); ++i) {
    // Track i + 1's record lies at 256 + 32 x i, and its bytes 29 to 31 hold mode, bits and rate.
    const size_t record = 256 + 32 * i;
    EXPECT_EQ(image[record + 29], cases[i].mode) << "track " << i + 1;
    EXPECT_EQ(image[record + 30], cases[i].bits == 4 ? 4 : 8) << "track " << i + 1;
    EXPECT_EQ(image[record + 31], cases[i].rate_code) << "track " << i + 1;
  }
  EXPECT_TRUE(f.front.error_boxes().empty());
}

TEST(write_image, pal_mode_bytes_and_rate_codes) {
  // For 8-bit "2" mono, mode is 9 and 15638 Hz gives 0xF6; stereo adds 64, turning 0x09 into 0x49.
  // 4-bit tracks give code 2 and a bits byte of 4 whatever their format.
  expect_mode_and_rate_bytes(0, {{1, 4, "", 7819, 0x02, 0x78},
                                 {1, 4, "2", 5864, 0x02, 0x58},
                                 {1, 8, "1", 7819, 0x05, 0x78},
                                 {1, 8, "2", 15638, 0x09, 0xF6},
                                 {1, 8, "3", 11728, 0x0F, 0xB7},
                                 {1, 8, "4", 5864, 0x15, 0x58},
                                 {1, 8, "5", 11728, 0x19, 0xB7},
                                 {2, 8, "1", 11728, 0x45, 0xB7},
                                 {2, 8, "2", 7819, 0x49, 0x78},
                                 {2, 8, "3", 5864, 0x4F, 0x58},
                                 {2, 8, "4", 11728, 0x55, 0xB7},
                                 {2, 8, "5", 7819, 0x59, 0x78}});
}

TEST(write_image, ntsc_mode_bytes_and_rate_codes) {
  // NTSC adds 128 to each code, so 0x05 becomes 0x85 and stereo 0x45 becomes 0xC5. 15734 Hz gives
  // 16 x 15 + 7 = 0xF7.
  expect_mode_and_rate_bytes(1, {{1, 4, "", 7867, 0x82, 0x78},
                                 {1, 8, "1", 7867, 0x85, 0x78},
                                 {1, 8, "2", 15734, 0x89, 0xF7},
                                 {1, 8, "3", 7867, 0x8F, 0x78},
                                 {1, 8, "4", 15734, 0x95, 0xF7},
                                 {1, 8, "5", 7867, 0x99, 0x78},
                                 {2, 8, "1", 7867, 0xC5, 0x78},
                                 {2, 8, "2", 7867, 0xC9, 0x78},
                                 {2, 8, "3", 7867, 0xCF, 0x78},
                                 {2, 8, "4", 7867, 0xD5, 0x78},
                                 {2, 8, "5", 7867, 0xD9, 0x78}});
}

TEST(write_image, rewrites_the_first_16_mib_of_an_existing_file_and_keeps_the_rest) {
  struct file_case {
    size_t old_length;
    size_t new_length;
  };
  for (const file_case c :
       {file_case{16777216 + 4096, 16777216 + 4096}, file_case{1000, 16777216}}) {
    phase_fixture f;
    add(f, "A", 1, 11728, 8, 5, 5);
    f.folder.write_file("ZELTORIN.reu", byte_vector(c.old_length, 0xAA));

    write_image(f.sys, *f.run);

    const byte_vector image = f.image();
    ASSERT_EQ(image.size(), c.new_length) << "old length " << c.old_length;
    EXPECT_EQ(bytes_at(image, 0, header_size), expected_header({{"A", 0x05, 8, 0xB7, 5, 5}}));
    EXPECT_TRUE(all_bytes_are(image, header_size, 16777216, 0));
    EXPECT_TRUE(all_bytes_are(image, 16777216, image.size(), 0xAA));
  }
}

TEST(write_image, never_writes_over_an_input_file_of_the_image_name) {
  phase_fixture f;
  track& t = add(f, "ODD NAME", 1, 11728, 8, 4, 4);
  // The input recording's base name and extension give the same path the image takes with the
  // suffix "_6581".
  t.base_name = "ZELTORIN_6581";
  t.extension = ".reu";
  const byte_vector recording = test_support::make_wav({.sample_rate = 11728}, 4);
  f.folder.write_file("ZELTORIN_6581.reu", recording);
  f.run->output_suffix = "_6581";
  // The answer false to the error box ends the run with program_exit. The recording's bytes must
  // come back unchanged, so nothing may be zeroed or written before the check.
  f.front.script_answers({false});

  EXPECT_THROW(write_image(f.sys, *f.run), platform::program_exit);

  ASSERT_EQ(f.front.error_boxes().size(), 1u);
  // Error 70, a denied permission, whose text names the file.
  EXPECT_EQ(f.front.error_boxes()[0].title, "Unhandled Error #70");
  EXPECT_NE(f.front.error_boxes()[0].text.find("ZELTORIN_6581.reu"), std::string::npos);
  EXPECT_EQ(f.folder.read_file("ZELTORIN_6581.reu"), recording);
}

TEST(write_image, the_mahoney_table_variant_leaves_no_trace_in_the_header) {
  byte_vector headers[2];
  for (int run = 0; run < 2; ++run) {
    phase_fixture f;
    // Only table_choice differs between the two runs, and the header bytes must be the same for
    // both.
    add(f, "A", 1, 11728, 8, 10, 10, "1").table_choice = run == 0 ? "1" : "3";
    add(f, "B", 2, 11728, 8, 20, 20, "4").table_choice = run == 0 ? "2" : "1";
    write_image(f.sys, *f.run);
    headers[run] = bytes_at(f.image(), 0, header_size);
  }
  EXPECT_EQ(headers[0], headers[1]);
}

TEST(write_image, empty_track_behind_a_full_image_is_recorded_at_the_last_byte) {
  phase_fixture f;
  // 704 + 16776512 = 16777216, so this track fills the image to its end and the next start lies
  // right behind it.
  add(f, "FULL", 1, 11728, 8, 16776512, 16776512);
  add(f, "EMPTY", 1, 11728, 8, 0, 0);
  add(f, "EMPTY TOO", 2, 11728, 8, 0, 0);

  write_image(f.sys, *f.run);

  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  const byte_vector last_byte_no_length = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
  // Entry 1 holds start 0x0002C0 = 704 and size 0xFFFD40 = 16776512.
  EXPECT_EQ(bytes_at(image, 16 + 10, 6), byte_vector({0x00, 0x02, 0xC0, 0xFF, 0xFD, 0x40}));
  EXPECT_EQ(bytes_at(image, 32, 10),
            byte_vector({'T', 'R', 'A', 'C', 'K', ' ', '0', '2', ' ', ' '}));
  // Both empty tracks are recorded at 0xFFFFFF with size 0. The third starts there too, since the
  // second reserves nothing.
  EXPECT_EQ(bytes_at(image, 32 + 10, 6), last_byte_no_length);
  EXPECT_EQ(bytes_at(image, 48 + 10, 6), last_byte_no_length);
  EXPECT_EQ(f.run->tracks[2].start_offset, 16777215);
  // The second track's record is written as usual: an 8-bit mono track in format "1" gives mode 5.
  EXPECT_EQ(image[256 + 32 + 29], 0x05);
  EXPECT_TRUE(f.front.error_boxes().empty());
}

TEST(write_image, value_without_byte_form_is_reported_and_only_its_write_skipped) {
  phase_fixture f;
  add(f, "NEGATIVE", 1, 11728, 8, -4, -4);     // a stored size with no 24-bit form
  add(f, "NO CHANNELS", 0, 11728, 8, 10, 10);  // a mode byte of -59 under PAL
  add(f, "FINE", 1, 11728, 8, 10, 10);
  // Two true answers let the run go on after each of the two reported errors.
  f.front.script_answers({true, true});

  write_image(f.sys, *f.run);

  ASSERT_EQ(f.front.error_boxes().size(), 2u);
  for (const auto& box : f.front.error_boxes()) {
    EXPECT_EQ(box.title, "Unhandled Error #5");
    EXPECT_NE(box.text.find("Illegal function call"), std::string::npos);
  }
  const byte_vector image = f.image();
  byte_vector reserved;
  append(reserved, "reserved entry  ");
  // Slot 1 keeps the reserved entry written before the tracks, because only that track's own write
  // is skipped.
  EXPECT_EQ(bytes_at(image, 16, 16), reserved);
  EXPECT_EQ(image[256 + 29], 0x05);  // the first track's record is still written
  // Track 2's record slot keeps the zeros of the initial fill.
  EXPECT_EQ(bytes_at(image, 288, 32), byte_vector(32, 0));
  // Later tracks start behind the earlier reserved sizes, as the list counted them.
  EXPECT_EQ(bytes_at(image, 32 + 10, 6), byte_vector({0x00, 0x02, 0xBC, 0x00, 0x00, 0x0A}));
  // Track 2 starts at 704 - 4 = 700 = 0x2BC, and track 3 at 700 + 10 = 710 = 0x2C6.
  EXPECT_EQ(bytes_at(image, 48 + 10, 6), byte_vector({0x00, 0x02, 0xC6, 0x00, 0x00, 0x0A}));
}

}  // namespace
