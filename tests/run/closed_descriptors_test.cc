// The real program started with one of its standard descriptors closed, as
// "<&-", ">&-" or "2>&-" in a shell leave it: the next file it opens must not
// take that descriptor, or an error box meant for standard error lands in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::byte_vector;
using test_support::planned_track;
using test_support::read_bytes;
using test_support::scratch_folder;

struct closed_case {
  const char* name;
  int descriptor;
  bool keys_arrive;          // stdin open: the menus are answered
  bool box_on_error_output;  // stderr open: the box is read there
};

class closed_descriptor : public testing::TestWithParam<closed_case> {};

// One track too big for the file size limit: making the image fails with
// error 75 at once, and No in the box ends the run. Nothing but zeros may be
// in the image (as far as it got), and no file may hold the box's text.
TEST_P(closed_descriptor, the_run_ends_with_0_and_no_file_receives_the_box) {
  scratch_folder folder;
  std::vector<planned_track> tracks = {
      {"big.wav", "big", 1, 15638, test_support::ramp(2000000, 1), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = test_support::write_inputs(folder, tracks);
  test_support::process_options options;
  options.file_size_limit = 1 << 20;
  options.closed_descriptors = {GetParam().descriptor};

  // Format 1, table 1, then No in the error box.
  const auto result = test_support::run_program_binary(arguments, "11n", options);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err.starts_with("Unhandled Error #75\n"), GetParam().box_on_error_output)
      << result.err;
  const std::string image = folder.path() + "ZELTORIN_6581.reu";
  ASSERT_EQ(std::filesystem::exists(image), GetParam().keys_arrive);
  if (GetParam().keys_arrive) {
    const byte_vector bytes = read_bytes(image);
    const auto written = std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
    EXPECT_TRUE(written == bytes.end())
        << "image byte " << (written - bytes.begin()) << ": "
        << std::string(written, std::find(written, bytes.end(), uint8_t{0}));
  }
  EXPECT_EQ(read_bytes(folder.path() + "big.wav"), tracks[0].file);
}

INSTANTIATE_TEST_SUITE_P(descriptors, closed_descriptor,
                         testing::Values(closed_case{"standard_input", STDIN_FILENO, false, false},
                                         closed_case{"standard_output", STDOUT_FILENO, true, true},
                                         closed_case{"standard_error", STDERR_FILENO, true, false}),
                         [](const testing::TestParamInfo<closed_case>& info) {
                           return info.param.name;
                         });

}  // namespace
