// The real program in tmux under terminal types that do not describe every
// key tmux sends: modified cursor keys, the editing and function keys, mouse
// reports and paste markers must answer no question, not even with the
// digits inside them; the digit typed after them must.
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

// Keys whose sequences hold digits, as tmux sends them whatever the terminal type.
void type_keys_that_answer_nothing(tmux_server& server) {
  server.keys(
      {"S-Up", "S-Down", "C-Right", "M-Left", "DC", "IC", "Home", "End", "PPage", "F5", "F12"});
  // Mouse reports (SGR and X10, whose raw bytes here read as digits) and bracketed paste markers.
  server.keys({"-H", "1b", "5b", "3c", "30", "3b", "31", "3b", "31", "39", "4d"});
  server.keys({"-H", "1b", "5b", "4d", "20", "31", "32"});
  server.keys({"-H", "1b", "5b", "32", "30", "30", "7e", "1b", "5b", "32", "30", "31", "7e"});
}

class terminal_sequences_in_tmux : public testing::TestWithParam<const char*> {};

TEST_P(terminal_sequences_in_tmux, keys_the_terminal_type_does_not_describe_answer_nothing) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  // Answered with format 1 and table 3, each after a burst of keys that must be ignored.
  std::vector<planned_track> tracks = {{"a.wav", "a", 1, 7819, ramp(3000, 5), 8, "1", "3", {}}};
  const std::vector<std::string> paths = test_support::write_inputs(folder, tracks);
  tmux_server server;
  ASSERT_TRUE(server.start({"env", std::string("TERM=") + GetParam(), ZELTORIN_BINARY, paths[0]}));
  ASSERT_TRUE(server.wait_for_text(">01 a")) << joined(server.rows());
  type_keys_that_answer_nothing(server);
  server.keys({"Enter"});
  ASSERT_TRUE(server.wait_for_text("In welches Format")) << joined(server.rows());
  type_keys_that_answer_nothing(server);
  server.keys({"1"});
  ASSERT_TRUE(server.wait_for_text("Welche Mahoney-Tabelle")) << joined(server.rows());
  type_keys_that_answer_nothing(server);
  server.keys({"3"});
  ASSERT_TRUE(server.wait_for_closing_prompt()) << joined(server.rows());
  const std::string shown = joined(server.rows());
  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0)) << shown;
  const test_support::byte_vector image =
      test_support::read_bytes(folder.path() + "ZELTORIN_6581.reu");
  ASSERT_EQ(image.size(), test_support::image_bytes) << shown;
  EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(tracks, 1)),
            std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(terminal_types, terminal_sequences_in_tmux,
                         testing::Values("screen", "xterm-256color", "vt100", "linux", "ansi"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
