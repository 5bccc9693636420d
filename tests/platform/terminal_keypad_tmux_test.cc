// The real program in tmux, with keys and names a plain test would not send:
// the keypad's Enter (tmux sends ESC O M, which its own terminal type does
// not describe) and a file name in UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/tmux_session.h"
#include "support/virtual_run.h"

namespace {

using test_support::joined;
using test_support::planned_track;
using test_support::ramp;
using test_support::scratch_folder;
using test_support::tmux_server;

const std::string format_question =
    "In welches Format sollen die 8 Bit-Tracks konvertiert werden ?";

// Two tracks too large for 8 bits together, so the list waits for its keys.
std::vector<planned_track> two_tracks() {
  return {
      {"a.wav", "a", 1, 7819, ramp(9000000, 5), 8, "1", "1", {}},
      {"b.wav", "b", 1, 7819, ramp(9000000, 3), 8, "1", "1", {}},
  };
}

TEST(terminal_keypad_in_tmux, keypad_enter_leaves_the_track_list) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  std::vector<planned_track> tracks = two_tracks();
  const std::vector<std::string> paths = test_support::write_inputs(folder, tracks);
  tmux_server server;
  std::vector<std::string> command = {ZELTORIN_BINARY};
  command.insert(command.end(), paths.begin(), paths.end());
  ASSERT_TRUE(server.start(command));
  ASSERT_TRUE(server.wait_for_text(">01 a")) << joined(server.rows());
  server.keys({"Right"});  // track 1 to 4 bits: now both fit
  ASSERT_TRUE(server.wait_for_text("4 Bit")) << joined(server.rows());
  server.keys({"KPEnter"});
  EXPECT_TRUE(server.wait_for_text(format_question)) << joined(server.rows());
}

TEST(terminal_keypad_in_tmux, keypad_enter_answers_the_error_box_with_yes) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(server.start({ZELTORIN_BINARY, (server.folder() / "missing.wav").string()}));
  ASSERT_TRUE(server.wait_for_text("Unhandled Error #53")) << joined(server.rows());
  server.keys({"KPEnter"});
  // Yes: the run goes on to find the file no wave file.
  ASSERT_TRUE(server.wait_for_text("Eingabedatei ist keine Standard-Wave-Datei !"))
      << joined(server.rows());
  ASSERT_TRUE(server.wait_for_row(24, "Press any key to continue")) << joined(server.rows());
  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

TEST(terminal_keypad_in_tmux, error_box_shows_a_utf8_file_name_as_such) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  const std::string missing = (server.folder() /
                               "M\xc3\xa4"
                               "dchen.wav")
                                  .string();
  ASSERT_TRUE(server.start({ZELTORIN_BINARY, missing}));
  ASSERT_TRUE(server.wait_for_text("Unhandled Error #53")) << joined(server.rows());
  EXPECT_TRUE(
      server.wait_for_box_text("/M\xc3\xa4"
                               "dchen.wav\""))
      << joined(server.rows());
  server.keys({"n"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

}  // namespace
