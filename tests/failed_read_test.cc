// A whole run of the real program in which one read of an input fails, as on
// a bad disk: the input is read several blocks at a time, and a failed read
// must still cost no more than the one block it was made for, with one error
// box, just as when every block was read on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/expected_image.h"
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

}  // namespace
