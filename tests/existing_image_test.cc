// Whole runs of the real program over an image file of the same name that is
// already there: its first 16 MiB become the new image byte for byte, with
// zeros wherever no track and no header entry lies, and what lies past them
// stays. Runs again with hole punching refused, as on a file system without
// holes, where the old bytes are overwritten instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/process_run.h"
#include "support/traced_run.h"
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
using test_support::three_track_keys;
using test_support::three_tracks;
using test_support::write_inputs;

const std::string image_name = "ZELTORIN_6581+8580.reu";
// three_tracks() leaves every kind of byte that no write of the run covers (an
// alignment byte, header records left empty, most of the image behind the last
// track) next to bytes that one does.

// Old contents with no zero byte in them, so that every byte left over shows.
byte_vector old_contents(size_t size, bool all_ff) {
  byte_vector bytes(size, 0xFF);
  if (!all_ff) {
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(1 + i % 251);
  }
  return bytes;
}

struct old_image {
  const char* name;
  std::optional<size_t> size;  // none: no file of that name yet
  bool all_ff;
  bool holes;  // false: the file system refuses to punch holes
};

void PrintTo(const old_image& old, std::ostream* out) {
  *out << old.name;
}

class over_an_old_image : public testing::TestWithParam<old_image> {};

TEST_P(over_an_old_image, first_16_mib_are_the_new_image_and_the_rest_stays) {
  const old_image& old = GetParam();
  scratch_folder folder;
  std::vector<planned_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  byte_vector before;
  if (old.size) {
    before = old_contents(*old.size, old.all_ff);
    folder.write_file(image_name, before);
  }
  process_options options;
  options.without_holes = !old.holes;

  const auto result = run_program_binary(arguments, three_track_keys, options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const byte_vector image = read_bytes(folder.path() + image_name);
  ASSERT_EQ(image.size(), std::max(image_bytes, before.size()));
  const byte_vector first(image.begin(), image.begin() + image_bytes);
  EXPECT_EQ(first_difference(first, expected_image(tracks, tracks.size())), std::nullopt);
  if (before.size() > image_bytes) {
    EXPECT_TRUE(std::equal(image.begin() + image_bytes, image.end(), before.begin() + image_bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(
    cases, over_an_old_image,
    testing::Values(old_image{"no_file", std::nullopt, false, true},
                    old_image{"longer", image_bytes + 5000, false, true},
                    old_image{"shorter", 3000000, false, true},
                    old_image{"exactly_16_mib_of_ff", image_bytes, true, true},
                    old_image{"longer_without_holes", image_bytes + 5000, false, false},
                    old_image{"shorter_without_holes", 3000000, false, false},
                    old_image{"exactly_16_mib_of_ff_without_holes", image_bytes, true, false}),
    [](const testing::TestParamInfo<old_image>& info) { return std::string(info.param.name); });

TEST(over_an_old_image, a_track_write_that_fails_leaves_zeros_not_the_old_bytes) {
  scratch_folder folder;
  std::vector<planned_track> tracks = {
      {"big.wav", "big", 1, 15638, ramp(2000000, 1), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  folder.write_file("ZELTORIN_6581.reu", old_contents(image_bytes, true));
  process_options options;
  options.file_size_limit = 1 << 20;  // below the old file's length: only writes past it fail

  // Format 1, table 1, Yes to the track's failed write, then the prompt.
  const auto result = run_program_binary(arguments, "11y\n", options);

  EXPECT_EQ(result.exit_code, 0);
  // One box, the track's: the file is long enough already, so making it zero writes nothing.
  const std::string box = "Unhandled Error #75\n";
  EXPECT_TRUE(result.err.starts_with(box)) << result.err;
  EXPECT_EQ(result.err.find(box, 1), std::string::npos) << result.err;
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581.reu");
  ASSERT_EQ(image.size(), image_bytes);
  // What fits under the limit is the new image; behind it zeros, as when the file was new.
  byte_vector expected = expected_image(tracks, 1);
  std::fill(expected.begin() + (1 << 20), expected.end(), uint8_t{0});
  EXPECT_EQ(first_difference(image, expected), std::nullopt);
}

TEST(over_an_old_image, closing_the_window_mid_conversion_leaves_zeros_in_the_later_tracks) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call watch reads x86-64 registers";
#endif
  scratch_folder folder;
  scratch_folder elsewhere;
  std::vector<planned_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  folder.write_file(image_name, old_contents(image_bytes, true));

  // The first write into the data area is track 1's; the window closes right after it.
  const auto result =
      test_support::run_until_write_at(arguments, three_track_keys, 704, elsewhere.path());

  if (!result.traced) GTEST_SKIP() << "this system does not let a test trace the program";
  ASSERT_TRUE(result.terminated_after_write);
  const byte_vector image = read_bytes(folder.path() + image_name);
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(first_difference(image, expected_image(tracks, 1)), std::nullopt);
}

}  // namespace
