// A whole run of the real program in which one read of an input fails, as on
// a bad disk: the input is read several blocks at a time, and a failed read
// must still cost no more than the one block it was made for, with one error
// box, just as when every block was read on its own, and that block is
// silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "conversion/convert_tracks.h"
#include "conversion/mahoney_tables.h"
#include "image/write_image.h"
#include "support/expected_image.h"
#include "support/phase_fixture.h"
#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::byte_vector;
using test_support::expected_image;
using test_support::first_difference;
using test_support::image_bytes;
using test_support::planned_track;
using test_support::process_options;
using test_support::ramp;
using test_support::read_bytes;
using test_support::run_program_binary;
using test_support::scratch_folder;
using test_support::write_inputs;

constexpr size_t wav_header = 44;
constexpr size_t block = 10000;

TEST(failed_read, costs_its_own_block_only_and_shows_one_error_box) {
  scratch_folder folder;
  // 13 blocks; the read that fails is the one that starts at block 5.
  std::vector<planned_track> tracks = {
      {"long.wav", "long", 1, 15638, ramp(125000, 3), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  process_options options;
  options.failing_read_at = static_cast<long long>(wav_header + 5 * block);

  // Format 1, table 1, Yes to the failed read, then the prompt.
  const auto result = run_program_binary(arguments, "11y\n", options);

  EXPECT_EQ(result.exit_code, 0);
  const std::string box = "Unhandled Error #75\n";
  EXPECT_TRUE(result.err.starts_with(box)) << result.err;
  EXPECT_EQ(result.err.find("Unhandled Error", 1), std::string::npos) << result.err;
  const std::vector<std::string> rows = result.rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Konvertieren beendet."), rows.end());
  // Block 5 converts as silence; blocks 6 to 9 and the rest come from the file.
  std::vector<planned_track> as_read = tracks;
  const auto block_5 =
      as_read[0].file.begin() + static_cast<std::ptrdiff_t>(wav_header + 5 * block);
  std::fill(block_5, block_5 + static_cast<std::ptrdiff_t>(block), uint8_t{128});
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(first_difference(image, expected_image(as_read, 1)), std::nullopt);
}

// A bad sector in an input on files in memory: every read that touches it
// fails. It costs only the block whose bytes hold it: one box while that
// block's count is on the screen, and the block converts as silence.
struct bad_sector_case {
  const char* name;
  int64_t bad_byte;  // file offset
  int64_t failed;    // the block that holds it
};

class bad_sector_run : public testing::TestWithParam<bad_sector_case> {};

// The text from column 25 of the progress row, under the box.
std::string count_behind(const platform::text_screen& screen) {
  for (int row = 1; row < platform::screen_rows; ++row) {
    const std::string text = screen.row_text(row);
    if (text.starts_with("konvertiere Track 1 ...")) return text.size() > 24 ? text.substr(24) : "";
  }
  return "(no progress line)";
}

TEST_P(bad_sector_run, costs_only_its_block_with_one_box_at_that_blocks_count) {
  const bad_sector_case& c = GetParam();
  constexpr int32_t samples = 100000;  // blocks 0 to 9, and block 10 past the data
  test_support::memory_phase_fixture f;
  const track& t = f.add_track(1, 8, samples, samples);
  f.run->output_suffix = "_6581";
  const byte_vector file = test_support::make_wav({.sample_rate = 11728}, ramp(samples, 7));
  f.files.add_file(f.path(f.file_name(t)), file);
  f.files.add_bad_bytes(f.path(f.file_name(t)), c.bad_byte, 1);
  f.front.script_answers(std::vector<bool>(16, true));

  write_image(f.sys, *f.run);
  convert_tracks(f.sys, *f.run);

  std::vector<std::string> counts;
  for (const auto& box : f.front.error_boxes()) {
    EXPECT_EQ(box.title, "Unhandled Error #75");
    counts.push_back(count_behind(box.screen));
  }
  EXPECT_EQ(counts, std::vector<std::string>{" " + std::to_string(block * c.failed) +
                                             " Bytes konvertiert"});
  // The same file with exactly the failed block's samples at the zero level.
  byte_vector as_read = file;
  const auto failed_block =
      as_read.begin() + static_cast<std::ptrdiff_t>(wav_header + block * c.failed);
  std::fill(failed_block, failed_block + static_cast<std::ptrdiff_t>(block), uint8_t{128});
  byte_vector expected(samples);
  for (int64_t p = 0; p < samples; ++p) {
    expected[static_cast<size_t>(p)] =
        mahoney_6581_256[as_read[wav_header + static_cast<size_t>(p)]];
  }
  const byte_vector image = f.image();
  ASSERT_EQ(image.size(), image_bytes);
  const byte_vector data_area(image.begin() + t.start_offset,
                              image.begin() + t.start_offset + samples);
  EXPECT_EQ(first_difference(data_area, expected), std::nullopt);
}

// Block 5 starts the second read buffer's worth of blocks (file offsets 50044
// to 100043), block 6 is its second block and block 9 its last.
INSTANTIATE_TEST_SUITE_P(
    groups, bad_sector_run,
    testing::Values(bad_sector_case{"in_the_first_block_of_a_group", wav_header + 50123, 5},
                    bad_sector_case{"in_the_second_block_of_a_group", 65044, 6},
                    bad_sector_case{"in_the_last_block_of_a_group", wav_header + 90500, 9},
                    bad_sector_case{"at_the_end_of_the_file", wav_header + 99999, 9}),
    [](const testing::TestParamInfo<bad_sector_case>& info) { return info.param.name; });

}  // namespace
