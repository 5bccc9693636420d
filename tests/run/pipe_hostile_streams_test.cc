// The real program in pipe mode against streams that misbehave: readers
// that went away, file names that carry escape sequences, keys from a
// terminal that sends more than plain bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::process_options;
using test_support::run_program_binary;
using test_support::scratch_folder;

const std::string hint_1 = "Bitte die zu konvertierende(n) wav-Datei(en)";
const std::string not_a_wave = "Eingabedatei ist keine Standard-Wave-Datei !";

bool shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(pipe_hostile_streams, closed_standard_output_ends_with_0_not_by_sigpipe) {
  process_options options;
  options.output_closed = true;
  const auto result = run_program_binary({}, "x", options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
}

// The box for the missing file cannot be written: the window counts as
// closed, so the "y" that follows is no answer and the run goes no further.
TEST(pipe_hostile_streams, closed_standard_error_at_an_error_box_closes_the_window) {
  scratch_folder folder;
  process_options options;
  options.error_closed = true;
  options.working_directory = folder.path();
  const auto result = run_program_binary({"missing.wav"}, "yx", options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  const auto rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_FALSE(shows(rows, not_a_wave)) << result.out;
  EXPECT_NE(rows[24], "Press any key to continue");
}

struct box_name_case {
  const char* name;
  std::string file_name;
  std::string shown;  // how standard error shows it
};

void PrintTo(const box_name_case& item, std::ostream* out) {
  *out << item.name;
}

class pipe_box_names : public testing::TestWithParam<box_name_case> {};

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// The error box names the file; no byte of the name may steer the terminal
// standard error goes to, and a name in UTF-8 reads as the user wrote it.
TEST_P(pipe_box_names, error_box_on_standard_error_shows_the_name_safely) {
  scratch_folder folder;
  process_options options;
  options.working_directory = folder.path();
  const auto result = run_program_binary({GetParam().file_name}, "n", options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err.substr(0, 19), "Unhandled Error #53") << result.err;
  EXPECT_NE(result.err.find("/" + GetParam().shown + "\"\nFile not found\n"), std::string::npos)
      << result.err;
  for (char byte : result.err) {
    const auto code = static_cast<unsigned char>(byte);
    EXPECT_TRUE(code >= 0x20 || code == '\n') << "control byte " << int{code} << " on stderr";
    EXPECT_NE(code, 0x7F);
  }
}

INSTANTIATE_TEST_SUITE_P(
    names, pipe_box_names,
    testing::Values(box_name_case{"clear_screen_and_title", "a\x1b[2Jb\x1b]2;t\x07.wav",
                                  "a\u2190[2Jb\u2190]2;t\u2022.wav"},
                    box_name_case{"eight_bit_control_sequence",
                                  "c\xc2\x9b"
                                  "2J\x7f.wav",
                                  "c\u252c\u00a22J\u2302.wav"},
                    box_name_case{"utf8_name",
                                  "M\xc3\xa4"
                                  "dchen.wav",
                                  "M\xc3\xa4"
                                  "dchen.wav"},
                    box_name_case{"latin1_byte",
                                  "M\xe4"
                                  "dchen.wav",
                                  "M\u03a3"
                                  "dchen.wav"},
                    // The message stays on the line under the place.
                    box_name_case{"line_breaks", "a" + std::string(30, '\n') + "b.wav",
                                  "a" + repeated("\u25d9", 30) + "b.wav"}),
    [](const testing::TestParamInfo<box_name_case>& info) { return info.param.name; });

// Shift+Up from xterm at the format question is no "1" nor "2": format 3 is
// the answer, so the image is the FPGASID one.
TEST(pipe_hostile_streams, shifted_cursor_key_answers_no_question) {
  scratch_folder folder;
  folder.write_file("Song.wav", test_support::make_wav({}, 20000));
  process_options options;
  options.working_directory = folder.path();
  const auto result = run_program_binary({"Song.wav"},
                                         "\x1b[1;2A"
                                         "3"
                                         "\r\n"
                                         "x",
                                         options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(shows(result.rows(), "Die Datei ZELTORIN_FPGA.reu kann nun")) << result.out;
  EXPECT_TRUE(folder.exists("ZELTORIN_FPGA.reu"));
  EXPECT_FALSE(folder.exists("ZELTORIN_6581.reu"));
}

}  // namespace
