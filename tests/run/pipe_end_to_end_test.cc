#include <gtest/gtest.h>

#include <string>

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

TEST(pipe_front_end, sigterm_while_waiting_for_a_key_ends_with_0_and_the_screen) {
  test_support::process_options options;
  options.keep_input_open = true;
  options.terminate_after_ms = 300;
  options.timeout_seconds = 20;
  const auto result = run_program_binary({}, "", options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.rows().size(), 25u);
  EXPECT_EQ(result.rows()[2], hint_1);
}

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

}  // namespace
