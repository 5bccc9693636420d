/*
 * Tests for convert_tracks, which fills each track's data area in the image from its WAV file.
 * Each test builds a phase_fixture, adds tracks and writes their WAV files with write_wav, then
 * calls run_phases. run_phases lays down the image and converts into it, and the test reads the
 * image back. The expected bytes come from the same file bytes through expected_mono,
 * expected_stereo or expected_nibbles and a lookup table. Screen output is checked either by
 * reading rows after the run or by progress_recorder, which uses the front end's close_when hook
 * to watch the screen. Two parameterized suites cover the progress counts and the alignment byte
 * behind odd-sized data.
 */
#include "conversion/convert_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/mahoney_tables.h"
#include "image/write_image.h"
#include "platform/process/program_exit.h"
#include "support/phase_fixture.h"

namespace {

using byte_vector = std::vector<uint8_t>;
using test_support::bytes_at;
using test_support::make_wav;
using test_support::phase_fixture;
using test_support::wav_fields;

// The sample at position p: the byte at 44 + p of the file, 128 past its end.
uint8_t sample_at(const byte_vector& file, int64_t p) {
  // 44 is the header length make_wav writes, so sample 0 is file byte 44. A file of 5 samples has
  // size 49, so p = 5 gives at = 49, which falls outside the file and yields 128, the zero level.
  const size_t at = static_cast<size_t>(44 + p);
  return at < file.size() ? file[at] : 128;
}

// What a track's data area must hold, position by position.
byte_vector expected_mono(const byte_vector& file, const conversion_table& table, int32_t size) {
  byte_vector out;
  // Positions past the file's samples map through table[128], so a short file expects silence for
  // the rest of the area.
  for (int32_t m = 0; m < size; ++m) out.push_back(table[sample_at(file, m)]);
  return out;
}

byte_vector expected_stereo(const byte_vector& file, const conversion_table& left,
                            const conversion_table& right, int32_t size) {
  byte_vector out;
  // Stereo samples alternate left, right, so position 3 goes through the right table and position
  // 4 through the left one.
  for (int32_t m = 0; m < size; ++m) out.push_back((m % 2 == 0 ? left : right)[sample_at(file, m)]);
  return out;
}

byte_vector expected_nibbles(const byte_vector& file, int32_t size) {
  byte_vector out;
  for (int32_t m = 0; m < size; ++m) {
    // Byte m packs the top four bits of samples 2m and 2m+1, with the earlier one high. With 0x12
    // and 0xAB this gives 0x1A. With only 5 samples, byte 2 packs 0x7E with the 128 from past the
    // end, giving 0x78.
    const int high = sample_at(file, 2 * m) >> 4;
    const int low = sample_at(file, 2 * m + 1) >> 4;
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return out;
}

// Varied samples, so that each table entry used shows up in the output.
byte_vector samples(size_t count, uint32_t seed = 1) {
  byte_vector out(count);
  for (uint8_t& sample : out) {
    // The seed is taken by value, so each call with the same seed gives the same bytes, and a
    // different seed gives different data for a second track. The cast keeps bits 23 to 30 of the
    // state.
    seed = seed * 1103515245u + 12345u;
    sample = static_cast<uint8_t>(seed >> 23);
  }
  return out;
}

byte_vector write_wav(phase_fixture& f, const track& t, const byte_vector& data,
                      const byte_vector& after_data = {}) {
  wav_fields fields;
  fields.channels = static_cast<uint16_t>(t.channels);
  fields.sample_rate = 11728;
  byte_vector file = make_wav(fields, data);
  // Bytes appended here lie behind the data chunk. sample_at reads them for positions past the
  // data, which is how the alignment cases feed a known value into the byte behind the stored
  // size.
  file.insert(file.end(), after_data.begin(), after_data.end());
  // The file is stored under the track's own file name so that the conversion finds it.
  f.folder.write_file(f.file_name(t), file);
  return file;
}

// The image is laid down first, as in a run (its writer gives each track its
// start offset), then the tracks are converted.
void run_phases(phase_fixture& f) {
  write_image(f.sys, *f.run);
  convert_tracks(f.sys, *f.run);
}

byte_vector data_area(const byte_vector& image, const track& t) {
  // The area spans reserved_size bytes, so it includes the alignment byte when reserved_size
  // exceeds stored_size. It relies on start_offset, which is set only once write_image has run.
  return bytes_at(image, static_cast<size_t>(t.start_offset), static_cast<size_t>(t.reserved_size));
}

// The texts a row shows from column 25 on, each time it changes.
struct progress_recorder {
  explicit progress_recorder(phase_fixture& f, int row) {
    // The predicate always returns false, so it never closes the window and serves only to see the
    // screen each time it is checked.
    f.front.close_when([this, row](const platform::text_screen& screen) {
      const std::string text = screen.row_text(row);
      // Column 25 is index 24. A row of 24 characters or fewer has no counts yet and records
      // nothing.
      const std::string counts = text.size() > 24 ? text.substr(24) : "";
      // Only a change is recorded, so redrawing the same count adds one entry, not several.
      if (!counts.empty() && (shown.empty() || shown.back() != counts)) shown.push_back(counts);
      return false;
    });
  }
  std::vector<std::string> shown;
};

struct progress_case {
  const char* name;
  float bit_depth;
  size_t samples;
  int32_t stored_size;
  // Reserved can exceed stored by one alignment byte, as in the last case of each suite.
  int32_t reserved_size;
  std::vector<std::string> shown;
};

class progress_counts : public testing::TestWithParam<progress_case> {};

TEST_P(progress_counts, are_printed_over_each_other_and_the_data_is_converted) {
  const progress_case& c = GetParam();
  phase_fixture f;
  // A mono track under the mixed format converts through the 6581 table alone.
  track& t = f.add_track(1, c.bit_depth, c.stored_size, c.reserved_size, "4");
  const byte_vector file = write_wav(f, t, samples(c.samples));
  progress_recorder progress(f, 2);  // under the empty line that comes first

  run_phases(f);

  EXPECT_EQ(progress.shown, c.shown);
  // The label takes exactly 24 characters including its trailing space. The counts text begins
  // with its own space, so it is printed at column 25.
  EXPECT_EQ(f.sys.screen().row_text(2).substr(0, 24), "konvertiere Track 1 ... ");
  const byte_vector image = f.image();
  // 8-bit mono under format 4 goes through the 6581 table with 256 values. 4-bit tracks ignore the
  // tables and pack nibbles.
  const byte_vector expected = c.bit_depth == 8
                                   ? expected_mono(file, mahoney_6581_256, c.reserved_size)
                                   : expected_nibbles(file, c.reserved_size);
  EXPECT_EQ(data_area(image, t), expected);
  // The byte right behind the reserved area must stay zero, so conversion never writes past its
  // track.
  EXPECT_EQ(image.at(static_cast<size_t>(t.start_offset + c.reserved_size)), 0);
  EXPECT_TRUE(f.front.error_boxes().empty());
}

// 8-bit tracks report every 10000 bytes and 4-bit tracks every 5000. The 12345 samples at 4 bits
// store 6173 bytes, because the odd sample still takes a byte.
INSTANTIATE_TEST_SUITE_P(
    conversion, progress_counts,
    testing::Values(
        progress_case{"eight_bit_25000_samples",
                      8,
                      25000,
                      25000,
                      25000,
                      {" 0 Bytes konvertiert", " 10000 Bytes konvertiert",
                       " 20000 Bytes konvertiert", " 25000 Bytes konvertiert"}},
        progress_case{
            "eight_bit_20000_samples",
            8,
            20000,
            20000,
            20000,
            {" 0 Bytes konvertiert", " 10000 Bytes konvertiert", " 20000 Bytes konvertiert"}},
        progress_case{
            "four_bit_12345_samples",
            4,
            12345,
            6173,
            6173,
            {" 0 Bytes konvertiert", " 5000 Bytes konvertiert", " 6173 Bytes konvertiert"}},
        // The final count is one character shorter: the longer text's last letter stays.
        progress_case{"four_bit_stored_9999_reserved_10000",
                      4,
                      19998,
                      9999,
                      10000,
                      {" 0 Bytes konvertiert", " 5000 Bytes konvertiert",
                       " 10000 Bytes konvertiert", " 9999 Bytes konvertiertt"}}),
    [](const testing::TestParamInfo<progress_case>& info) { return info.param.name; });

TEST(convert_tracks, stereo_keeps_left_right_order_and_mixes_the_chips_by_position) {
  phase_fixture f;
  // Format 4 with table 2 puts the 6581 table with 128 values on the left and the 8580 table with
  // 128 values on the right.
  track& t = f.add_track(2, 8, 24000, 24000, "4", "2");
  const byte_vector file = write_wav(f, t, samples(24000));

  run_phases(f);

  const byte_vector area = data_area(f.image(), t);
  EXPECT_EQ(area, expected_stereo(file, mahoney_6581_128, mahoney_8580_128, 24000));
}

TEST(convert_tracks, stereo_with_format_4_puts_6581_bytes_at_even_and_8580_bytes_at_odd_positions) {
  phase_fixture f;
  // Table 1 selects the tables with 256 values.
  track& t = f.add_track(2, 8, 8, 8, "4", "1");
  // Left and right hold the same input, so only the position decides the table.
  const byte_vector input = {0x10, 0x10, 0x50, 0x50, 0x90, 0x90, 0xF0, 0xF0};
  write_wav(f, t, input);

  run_phases(f);

  const byte_vector area = data_area(f.image(), t);
  for (size_t m = 0; m < input.size(); ++m) {
    const conversion_table& table = m % 2 == 0 ? mahoney_6581_256 : mahoney_8580_256;
    EXPECT_EQ(area[m], table[input[m]]) << "position " << m;
  }
}

TEST(convert_tracks, four_bit_packs_the_earlier_sample_into_the_high_nibble) {
  phase_fixture f;
  track& t = f.add_track(1, 4, 3, 3, "2", "1");  // a global format a 4-bit track ignores
  write_wav(f, t, {0x12, 0xAB, 0xF0, 0x0F, 0x7E});

  run_phases(f);

  // The fifth sample has no partner in the file: 128 fills the low nibble.
  EXPECT_EQ(data_area(f.image(), t), byte_vector({0x1A, 0xF0, 0x78}));
}

struct alignment_case {
  const char* name;
  float channels;
  float bit_depth;
  std::string format;
  size_t samples;
  int32_t stored_size;
  byte_vector after_data;
  uint8_t alignment_byte;
};

class alignment_bytes : public testing::TestWithParam<alignment_case> {};

TEST_P(alignment_bytes, take_the_value_of_the_positions_behind_the_data) {
  const alignment_case& c = GetParam();
  phase_fixture f;
  // The reserved size is one more than the stored size, so each case has exactly one alignment
  // byte.
  track& t = f.add_track(c.channels, c.bit_depth, c.stored_size, c.stored_size + 1, c.format);
  const byte_vector file = write_wav(f, t, samples(c.samples), c.after_data);

  run_phases(f);

  const byte_vector area = data_area(f.image(), t);
  ASSERT_EQ(area.size(), static_cast<size_t>(c.stored_size + 1));
  EXPECT_EQ(area.back(), c.alignment_byte);
  // The mono 8-bit cases check only the alignment byte; the two other kinds also check the whole
  // area.
  if (c.bit_depth == 4) {
    EXPECT_EQ(area, expected_nibbles(file, t.reserved_size));
  } else if (c.channels == 2) {
    EXPECT_EQ(area, expected_stereo(file, mahoney_6581_256, mahoney_8580_256, t.reserved_size));
  }
}

// Mono with no trailing bytes reads position 1001 past the file, so it expects table[128]. In
// stereo, position 1001 is odd, so it takes the right, 8580 table. At 4 bits, 2000 samples store
// 1000 bytes, and the alignment byte packs samples 2000 and 2001. Past the file both are 0x80,
// giving 0x88; from 0x4C and 0x29 it gives 0x42.
INSTANTIATE_TEST_SUITE_P(
    conversion, alignment_bytes,
    testing::Values(
        alignment_case{"mono_linear_entry_128", 1, 8, "3", 1001, 1001, {}, linear_fpgasid[128]},
        alignment_case{"mono_6581_entry_128", 1, 8, "1", 1001, 1001, {}, mahoney_6581_256[128]},
        alignment_case{
            "stereo_right_column_entry_128", 2, 8, "4", 1001, 1001, {}, mahoney_8580_256[128]},
        alignment_case{
            "mono_next_chunk_byte", 1, 8, "1", 1001, 1001, {0x4C, 0x49}, mahoney_6581_256[0x4C]},
        alignment_case{"four_bit_silence", 1, 4, "", 2000, 1000, {}, 0x88},
        alignment_case{"four_bit_next_chunk_bytes", 1, 4, "", 2000, 1000, {0x4C, 0x29}, 0x42}),
    [](const testing::TestParamInfo<alignment_case>& info) { return info.param.name; });

TEST(convert_tracks, four_bit_odd_sample_count_ends_with_eight_in_the_low_nibble) {
  phase_fixture f;
  // 12345 samples store 6173 bytes and reserve 6174. Byte 6172 pairs the last sample with the
  // missing partner 128, and byte 6173 is the alignment byte, built from two positions past the
  // file.
  track& t = f.add_track(1, 4, 6173, 6174);
  const byte_vector input = samples(12345);
  write_wav(f, t, input);

  run_phases(f);

  const byte_vector area = data_area(f.image(), t);
  EXPECT_EQ(area[6172], (input.back() & 0xF0) | 0x08);
  EXPECT_EQ(area[6173], 0x88);
}

TEST(convert_tracks, header_claiming_more_data_than_the_file_holds_converts_silence) {
  phase_fixture f;
  // Format 2 with table 3 selects the 8580 table with 64 values. The track claims 30000 bytes but
  // its file holds 12000 samples, so positions 12000 on are expected to be table[128], with no
  // error box.
  track& t = f.add_track(1, 8, 30000, 30000, "2", "3");
  const byte_vector file = write_wav(f, t, samples(12000));

  run_phases(f);

  const byte_vector area = data_area(f.image(), t);
  EXPECT_EQ(area, expected_mono(file, mahoney_8580_64, 30000));
  EXPECT_TRUE(std::all_of(area.begin() + 12000, area.end(),
                          [](uint8_t b) { return b == mahoney_8580_64[128]; }));
  EXPECT_TRUE(f.front.error_boxes().empty());
}

TEST(convert_tracks, progress_line_on_the_last_scrolling_row_keeps_its_counts_beside_it) {
  phase_fixture f;
  track& first = f.add_track(1, 8, 15000, 15000);
  track& second = f.add_track(1, 8, 7, 7);
  write_wav(f, first, samples(15000));
  write_wav(f, second, samples(7));
  f.sys.place_cursor(23, 1);  // the empty line takes row 23, the first line row 24

  run_phases(f);

  // Row 24 is the last row that scrolls. Printing track 2's line moves everything up one row, yet
  // each count still sits on its label's row, and the cursor ends on the emptied row 24.
  EXPECT_EQ(f.sys.screen().row_text(22), "konvertiere Track 1 ...  15000 Bytes konvertiert");
  EXPECT_EQ(f.sys.screen().row_text(23), "konvertiere Track 2 ...  7 Bytes konvertiert");
  EXPECT_EQ(f.sys.screen().row_text(24), "");
  EXPECT_EQ(f.sys.screen().cursor_row(), 24);
}

TEST(convert_tracks, from_track_10_the_line_is_longer_and_the_counts_still_start_in_column_25) {
  phase_fixture f;
  // Ten tracks fill rows 2 to 11. "Track 10 ..." is one character longer, so only the count's own
  // leading space separates it from the label.
  for (int i = 1; i <= 10; ++i) write_wav(f, f.add_track(1, 8, 5, 5), samples(5));

  run_phases(f);

  EXPECT_EQ(f.sys.screen().row_text(2), "konvertiere Track 1 ...  5 Bytes konvertiert");
  EXPECT_EQ(f.sys.screen().row_text(10), "konvertiere Track 9 ...  5 Bytes konvertiert");
  EXPECT_EQ(f.sys.screen().row_text(11), "konvertiere Track 10 ... 5 Bytes konvertiert");
  EXPECT_EQ(f.sys.screen().cursor_row(), 12);
}

TEST(convert_tracks, vanished_input_is_reported_and_after_yes_converts_as_silence) {
  phase_fixture f;
  // No WAV is written for this track. The missing file raises one error box; after the scripted
  // Yes, its area converts as silence and the next track still converts from its file.
  track& gone = f.add_track(1, 8, 12000, 12000, "1", "2");
  track& next = f.add_track(1, 8, 300, 300, "1", "2");
  const byte_vector next_file = write_wav(f, next, samples(300));
  f.front.script_answers({true});

  run_phases(f);

  ASSERT_EQ(f.front.error_boxes().size(), 1u);
  EXPECT_EQ(f.front.error_boxes()[0].title, "Unhandled Error #53");
  EXPECT_FALSE(f.folder.exists(f.file_name(gone)));
  const byte_vector image = f.image();
  EXPECT_EQ(data_area(image, gone), byte_vector(12000, mahoney_6581_128[128]));
  EXPECT_EQ(data_area(image, next), expected_mono(next_file, mahoney_6581_128, 300));
}

TEST(convert_tracks, empty_track_writes_nothing_and_shows_a_final_count_of_0) {
  phase_fixture f;
  track& before = f.add_track(1, 8, 4, 4);
  track& empty = f.add_track(1, 8, 0, 0);
  track& after = f.add_track(1, 8, 4, 4);
  write_wav(f, before, samples(4));
  write_wav(f, empty, {});
  const byte_vector after_file = write_wav(f, after, samples(4, 7));

  run_phases(f);

  EXPECT_EQ(f.sys.screen().row_text(3), "konvertiere Track 2 ...  0 Bytes konvertiert");
  const byte_vector image = f.image();
  // The data area begins at 704. The first track takes 704 to 707 and the empty one adds nothing,
  // so the third track starts at 708.
  EXPECT_EQ(bytes_at(image, 708, 4), expected_mono(after_file, mahoney_6581_256, 4));
}

TEST(convert_tracks, negative_bound_converts_no_block_and_writes_nothing) {
  phase_fixture f;
  track& t = f.add_track(1, 8, -5, -5);
  write_wav(f, t, samples(100));
  f.front.script_answers({true});  // the directory entry has no form for the size
  progress_recorder progress(f, 2);

  run_phases(f);

  // The only count shown is the final one, and its minus sign takes column 25 instead of a space.
  EXPECT_EQ(progress.shown, std::vector<std::string>{"-5 Bytes konvertiert"});
  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  // The image stays 16777216 bytes and everything from the data area's start at 704 is zero.
  EXPECT_TRUE(std::all_of(image.begin() + 704, image.end(), [](uint8_t b) { return b == 0; }));
}

TEST(convert_tracks,
     tracks_that_fill_the_image_end_at_its_last_byte_and_an_empty_one_adds_nothing) {
  phase_fixture f;
  // 704 + 16776512 = 16777216, so this track ends on the image's last byte and the empty one
  // starts at its end.
  track& full = f.add_track(1, 8, 16776512, 16776512, "3");
  track& empty = f.add_track(1, 8, 0, 0, "3");
  const byte_vector file = write_wav(f, full, samples(16776512));
  write_wav(f, empty, {});

  run_phases(f);

  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  EXPECT_EQ(data_area(image, full), expected_mono(file, linear_fpgasid, 16776512));
  EXPECT_TRUE(f.front.error_boxes().empty());
}

TEST(convert_tracks, closed_window_leaves_the_header_the_finished_tracks_and_zeros) {
  phase_fixture f;
  track& done = f.add_track(1, 8, 20000, 20000);
  track& cut_off = f.add_track(1, 8, 20000, 20000);
  const byte_vector done_file = write_wav(f, done, samples(20000));
  write_wav(f, cut_off, samples(20000, 3));
  // Returning true once row 3 shows track 2 at 10000 closes the window, which surfaces as a thrown
  // program_exit.
  f.front.close_when([](const platform::text_screen& screen) {
    return screen.row_text(3).starts_with("konvertiere Track 2 ...  10000");
  });

  try {
    run_phases(f);
    ADD_FAILURE() << "the run went on after the window was closed";
  } catch (const platform::program_exit& end) {
    EXPECT_EQ(end.reason, platform::end_reason::window_closed);
  }

  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), 16777216u);
  EXPECT_EQ(bytes_at(image, 0, 15),
            byte_vector(std::begin("ZELTORIN03REUFS"), std::end("ZELTORIN03REUFS") - 1));
  EXPECT_EQ(data_area(image, done), expected_mono(done_file, mahoney_6581_256, 20000));
  // Although the screen already counted 10000 bytes for track 2, its area and everything behind it
  // must be zero.
  EXPECT_TRUE(std::all_of(image.begin() + cut_off.start_offset, image.end(),
                          [](uint8_t b) { return b == 0; }));
}

// The counts a track shows: every `step` from 0 to `last_count`, then the final one.
std::vector<std::string> counts_shown(int64_t step, int64_t last_count, int64_t final_count) {
  // For example, counts_shown(10000, 10000, 19999) gives 0, 10000 and then 19999.
  std::vector<std::string> shown;
  for (int64_t count = 0; count <= last_count; count += step) {
    shown.push_back(" " + std::to_string(count) + " Bytes konvertiert");
  }
  // When the final count equals the last step it is already listed, so it is not added twice.
  if (final_count != last_count) {
    shown.push_back(" " + std::to_string(final_count) + " Bytes konvertiert");
  }
  return shown;
}

// Counts from 10,000,000 on print all their digits: the 8-bit counts are 32-bit
// integers, the 4-bit count a double. The file holds a few samples; the rest of
// each track converts as silence.
INSTANTIATE_TEST_SUITE_P(
    large_and_bounded, progress_counts,
    testing::Values(
        progress_case{"eight_bit_past_ten_million", 8, 1000, 10000001, 10000001,
                      counts_shown(10000, 10000000, 10000001)},
        progress_case{"four_bit_past_ten_million", 4, 1000, 10000001, 10000001,
                      counts_shown(5000, 10000000, 10000001)},
        // The 8-bit loop stops at the stored size: no block for the alignment byte alone.
        progress_case{"eight_bit_stored_19999_reserved_20000", 8, 19999, 19999, 20000,
                      counts_shown(10000, 10000, 19999)}),
    [](const testing::TestParamInfo<progress_case>& info) { return info.param.name; });

}  // namespace
