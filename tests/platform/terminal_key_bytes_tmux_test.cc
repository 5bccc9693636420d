// The real program in tmux, answering the format and table questions with
// keys whose bytes a plain key press does not send: a key split in two with
// the program asleep between the halves (as over ssh or a serial line), a
// paste of ESC bytes by the hundred thousand, the keypad's digits in
// application mode and a byte that starts no character. Only the digits meant
// as answers may answer, and the image must be the one they ask for.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/read_count.h"
#include "support/sleeping_call.h"
#include "support/tmux_session.h"
#include "support/virtual_run.h"

namespace {

using test_support::joined;
using test_support::planned_track;
using test_support::ramp;
using test_support::scratch_folder;
using test_support::tmux_server;

const std::string format_question = "In welches Format sollen die 8 Bit-Tracks";
const std::string table_question = "Welche Mahoney-Tabelle soll verwendet werden ?";

// A tmux command that types at the program, and how many bytes the program
// must then have taken, back asleep without a time limit, before the next
// step (0: no wait). The wait puts the program's sleep between two halves of a key.
struct key_step {
  std::vector<std::string> command;
  long long bytes = 0;
};

key_step hex(std::vector<std::string> bytes, bool wait = true) {
  const long long count = static_cast<long long>(bytes.size());
  std::vector<std::string> command = {"send-keys", "-t", "t", "-H"};
  command.insert(command.end(), bytes.begin(), bytes.end());
  return {command, wait ? count : 0};
}
key_step literal(const std::string& text) {
  return {{"send-keys", "-t", "t", "-l", text}, static_cast<long long>(text.size())};
}
key_step key(const std::string& name) {
  return {{"send-keys", "-t", "t", name}, 0};
}

// 300,000 ESC bytes pasted in one go.
const std::string escapes(300000, '\x1b');
const key_step paste = {{"paste-buffer", "-t", "t", "-b", "escapes"},
                        static_cast<long long>(escapes.size())};

struct question_case {
  const char* name;
  const char* locale;
  std::vector<key_step> at_format;  // ending in the answer
  std::string format_key;           // the format they must choose: "1" or "2"
  std::vector<key_step> at_table;
  std::string table_key;
};

void PrintTo(const question_case& item, std::ostream* out) {
  *out << item.name;
}

// Runs the step, and waits until the program took its bytes and sleeps again.
bool type_step(tmux_server& server, pid_t program, const key_step& step) {
  const long long before = test_support::bytes_read_by(program);
  if (server.tmux(step.command).status != 0) return false;
  if (step.bytes == 0) return true;
  return test_support::wait_until([&] {
    return test_support::bytes_read_by(program) >= before + step.bytes &&
           test_support::asleep_until_input(program);
  });
}

std::string image_name(const std::string& format_key) {
  return format_key == "1" ? "ZELTORIN_6581.reu" : "ZELTORIN_8580.reu";
}

class terminal_key_bytes_in_tmux : public testing::TestWithParam<question_case> {};

TEST_P(terminal_key_bytes_in_tmux, only_the_digits_typed_as_answers_answer) {
  SKIP_WITHOUT_TMUX();
  const question_case& plan = GetParam();
  scratch_folder folder;
  std::vector<planned_track> tracks = {
      {"a.wav", "a", 1, 7819, ramp(3000, 5), 8, plan.format_key, plan.table_key, {}}};
  const std::vector<std::string> paths = test_support::write_inputs(folder, tracks);
  tmux_server server;
  ASSERT_TRUE(server.start({"env", "TERM=xterm-256color", ZELTORIN_BINARY, paths[0]}, plan.locale));
  const std::string pasted = (server.folder() / "escapes").string();
  std::ofstream(pasted, std::ios::binary) << escapes;
  ASSERT_EQ(server.tmux({"load-buffer", "-b", "escapes", pasted}).status, 0);
  const pid_t program = std::stoi(server.pane("#{pane_pid}"));  // env became the program
  ASSERT_TRUE(server.wait_for_text(">01 a")) << joined(server.rows());
  server.keys({"Enter"});

  ASSERT_TRUE(server.wait_for_text(format_question)) << joined(server.rows());
  for (const key_step& step : plan.at_format) {
    ASSERT_TRUE(type_step(server, program, step)) << joined(server.rows());
  }
  ASSERT_TRUE(server.wait_for_text(table_question)) << joined(server.rows());
  for (const key_step& step : plan.at_table) {
    ASSERT_TRUE(type_step(server, program, step)) << joined(server.rows());
  }
  ASSERT_TRUE(server.wait_for_closing_prompt()) << joined(server.rows());
  const std::string shown = joined(server.rows());
  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0)) << shown;
  const test_support::byte_vector image =
      test_support::read_bytes(folder.path() + image_name(plan.format_key));
  ASSERT_EQ(image.size(), test_support::image_bytes) << shown;
  EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(tracks, 1)),
            std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    keys, terminal_key_bytes_in_tmux,
    testing::Values(
        // Insert (ESC [ 2 ~), its ESC taken for the Escape key before the rest came.
        question_case{"insert_split_after_its_escape",
                      "C.UTF-8",
                      {hex({"1b"}), literal("[2~"), key("1")},
                      "1",
                      {key("1")},
                      "1"},
        // Alt+Up (ESC [ 1 ; 3 A) split inside its parameters.
        question_case{"alt_up_split_inside",
                      "C.UTF-8",
                      {key("2")},
                      "2",
                      {hex({"1b", "5b", "31"}), literal(";3A"), key("1")},
                      "1"},
        question_case{"escape_bytes_by_the_hundred_thousand",
                      "C.UTF-8",
                      {paste, key("2")},
                      "2",
                      {key("3")},
                      "3"},
        // tmux sends them as ESC O r and ESC O q: the program asks for application mode.
        question_case{"keypad_digits", "C.UTF-8", {key("KP2")}, "2", {key("KP1")}, "1"},
        question_case{
            "stray_utf8_lead_byte", "C.UTF-8", {hex({"c3", "32"}, false)}, "2", {key("1")}, "1"},
        question_case{"byte_above_ascii_in_the_c_locale",
                      "C",
                      {hex({"e4", "32"}, false)},
                      "2",
                      {key("1")},
                      "1"}),
    [](const testing::TestParamInfo<question_case>& info) { return info.param.name; });

}  // namespace
