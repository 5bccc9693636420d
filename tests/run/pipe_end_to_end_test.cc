#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::run_program_binary;

const std::string banner = "             ZELTORIN v03 Pimbrask";
const std::string hint_1 = "Bitte die zu konvertierende(n) wav-Datei(en)";

TEST(pipe_front_end, run_without_files_writes_the_hint_screen_and_exits_with_0) {
  const auto result = run_program_binary({}, "x");
  EXPECT_EQ(result.exit_code, 0);
  const auto rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], banner);
  EXPECT_EQ(rows[2], hint_1);
  EXPECT_EQ(rows[3], "auf die ZELTORIN_v03_Pimbrask.exe per Drag & Drop ziehen !");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[24], "Press any key to continue");
}

TEST(pipe_front_end, end_of_input_ends_the_run_as_a_closed_window) {
  const auto result = run_program_binary({}, "");
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.rows().size(), 25u);
  EXPECT_EQ(result.rows()[24], "Press any key to continue");
}

struct close_signal {
  const char* name;
  int number;
};

class pipe_front_end_signals : public testing::TestWithParam<close_signal> {};

// Started as a shell starts it, the program counts each of these as a closed
// window: it ends with 0 and its screen, not killed by the signal.
TEST_P(pipe_front_end_signals, close_signal_while_waiting_for_a_key_ends_with_0_and_the_screen) {
  test_support::process_options options;
  options.signal_when_waiting = GetParam().number;
  options.timeout_seconds = 20;
  const auto result = run_program_binary({}, "", options);
  EXPECT_TRUE(result.waited_for_input);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.rows().size(), 25u);
  EXPECT_EQ(result.rows()[2], hint_1);
  EXPECT_EQ(result.rows()[24], "Press any key to continue");
}

INSTANTIATE_TEST_SUITE_P(
    signals, pipe_front_end_signals,
    testing::Values(close_signal{"SIGTERM", SIGTERM}, close_signal{"SIGHUP", SIGHUP},
                    close_signal{"SIGINT", SIGINT}, close_signal{"SIGQUIT", SIGQUIT}),
    [](const testing::TestParamInfo<close_signal>& info) { return info.param.name; });

TEST(pipe_front_end, relative_paths_name_files_in_the_start_folder) {
  test_support::scratch_folder folder;
  folder.write_file("song.wav", {'n', 'o', 't', ' ', 'w', 'a', 'v'});
  test_support::process_options options;
  options.working_directory = folder.path();
  const auto result = run_program_binary({"song.wav"}, "x", options);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_FALSE(result.rows().empty());
  EXPECT_EQ(result.rows()[0], "Eingabedatei ist keine Standard-Wave-Datei !");
  EXPECT_EQ(result.err, "");  // the file was found: no error box
}

// The prompt reads its key only once it shows: the program is seen blocked in
// the read of its empty standard input before the key is written.
TEST(pipe_front_end, closing_prompt_waits_for_its_key) {
  test_support::process_options options;
  options.input_when_waiting = "x";
  const auto result = run_program_binary({}, "", options);
  EXPECT_TRUE(result.waited_for_input);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.rows().size(), 25u);
  EXPECT_EQ(result.rows()[2], hint_1);
  EXPECT_EQ(result.rows()[24], "Press any key to continue");
}

// Cursor keys as a terminal in application mode sends them (ESC O A to D), and
// a lone ESC, which is no key of the converter: it neither answers a question
// nor takes the key behind it. Three switchable tracks: down to track 2, right
// (4 bits), up to track 1, left (4 bits), Enter; then format 2 and table 3 for
// track 3, the only 8-bit track, and a key for the prompt.
TEST(pipe_front_end, application_cursor_keys_move_and_switch_and_a_lone_escape_is_no_key) {
  test_support::scratch_folder folder;
  std::vector<test_support::planned_track> tracks = {
      {"a.wav", "a", 1, 7819, test_support::ramp(2001, 5), 4, "2", "3", {}},
      {"b.wav", "b", 1, 7819, test_support::ramp(3000, 3), 4, "2", "3", {}},
      {"c.wav", "c", 1, 7819, test_support::ramp(4001, 7), 8, "2", "3", {}},
  };
  const std::vector<std::string> arguments = test_support::write_inputs(folder, tracks);
  const std::string escape = "\x1b";
  const std::string keys = escape + "OB" + escape + escape + "OC" + escape + "OA" + escape + "OD" +
                           "\r" + escape + escape + "OA" + "2" + "3" + "x";

  const auto result = run_program_binary(arguments, keys);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const auto image = test_support::read_bytes(folder.path() + "ZELTORIN_8580.reu");
  ASSERT_EQ(image.size(), test_support::image_bytes);
  EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(tracks, 3)),
            std::nullopt);
}

}  // namespace
