/*
 * Tests key_decoder through key_stream reading a nonblocking pipe, so bytes reach the decoder in
 * whatever pieces the test writes. typed_keys owns the pipe and the stream and collects every
 * completed input. The parametrized suites check each case typed whole, cut at every byte and
 * typed one byte at a time, then with the wait running out between two parts, then with a discard
 * between two parts. Every key_case is followed by "9", which must come out as a key of its own:
 * this shows that a case's bytes end their key and swallow nothing after it.
 */
#include "platform/keys/key_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/keys/key_stream.h"
#include "platform/keys/keys.h"

namespace platform {
namespace {

enum class source { terminal, ascii_terminal, pipe };

// The fields are, in order, characters, escape_is_alt and cr_lf_is_one_enter. A terminal decodes
// UTF-8, treats ESC as Alt and makes CR and LF each an Enter. An ascii_terminal differs only in
// its characters. A pipe keeps bytes as they are, gives nothing for an ESC that starts no
// sequence, and counts CR LF once.
key_decoder_options options_for(source kind) {
  switch (kind) {
    case source::terminal:
      return {key_characters::utf8, true, false};
    case source::ascii_terminal:
      return {key_characters::ascii, true, false};
    case source::pipe:
      break;
  }
  // source::pipe breaks out of the switch to reach this return.
  return {key_characters::bytes, false, true};
}

// A key stream on a pipe that says "nothing yet" when it is empty, as a
// terminal does between the parts of a key that arrive apart.
class typed_keys {
 public:
  explicit typed_keys(source kind) : keys_(options_for(kind)) {
    // With O_NONBLOCK, a read of the empty pipe reports nothing_yet instead of blocking, and a
    // write to a full pipe fails with EAGAIN; if the pipe cannot be made, the test aborts.
    if (pipe2(ends_, O_NONBLOCK) != 0) std::abort();
  }
  ~typed_keys() {
    close(ends_[0]);
    close(ends_[1]);
  }
  // A copy would close the same two descriptors a second time.
  typed_keys(const typed_keys&) = delete;
  typed_keys& operator=(const typed_keys&) = delete;

  // Types the bytes, and takes every input they complete until nothing more has arrived.
  void type(const std::string& bytes) {
    // A write to a full pipe may be partial or fail with EAGAIN, so the loop resumes at `written`.
    // A long run such as 300000 ESCs goes through in pieces, each drained before the next write.
    for (size_t written = 0; written < bytes.size();) {
      const ssize_t put = write(ends_[1], bytes.data() + written, bytes.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      // Any write error other than a full pipe ends the test.
      if (put < 0 && errno != EAGAIN) std::abort();
      take_until_nothing_yet();  // makes room in a full pipe
    }
  }
  // The wait for more after a lone ESC ran out.
  void wait_runs_out() {
    // time_out is called only while the decoder waits, so a case whose bytes end cleanly gains
    // nothing. The drain then collects what the time-out completed, such as "\x1b" for a lone ESC.
    if (keys_.waiting_for_more()) keys_.time_out();
    take_until_nothing_yet();
  }
  // Typed before a prompt: nothing read so far answers it.
  void discard() {
    // Reading the pipe dry first means that every byte typed so far, not only those already in the
    // stream's block, counts as typed before the prompt.
    take_until_nothing_yet();
    keys_.discard();
    // Inputs collected before the discard go too, so only what `after` completes is compared.
    inputs_.clear();
  }

  const std::vector<std::string>& inputs() const { return inputs_; }

 private:
  // next_input decodes the current block until it completes one input. When it finds none, the
  // whole block has been decoded, so read_from really reads. The loop stops on nothing_yet or end,
  // leaving any half-read key in the decoder's state for the next piece.
  void take_until_nothing_yet() {
    for (;;) {
      if (std::optional<std::string> input = keys_.next_input()) {
        inputs_.push_back(*input);
        continue;
      }
      if (keys_.read_from(ends_[0]) != key_stream::read_outcome::bytes) return;
    }
  }

  // Index 0 is the read end and index 1 the write end, as pipe2 fills them.
  int ends_[2] = {-1, -1};
  key_stream keys_;
  std::vector<std::string> inputs_;
};

struct key_case {
  const char* name;
  source kind;
  std::string typed;                // then "9", which must stay a key of its own
  std::vector<std::string> inputs;  // "" for an input that answers nothing; the "9" not listed
};

// gtest names a failing parameter by its name here, not by a dump of its bytes.
void PrintTo(const key_case& item, std::ostream* out) {
  *out << item.name;
}

// Takes the vector by value, so the case's own list stays without the "9".
std::vector<std::string> with_nine(std::vector<std::string> inputs) {
  inputs.push_back("9");
  return inputs;
}

class key_decoder_cases : public testing::TestWithParam<key_case> {};

// One write and, at this length, one block: the decoder sees every byte at once.
TEST_P(key_decoder_cases, bytes_arriving_together_give_the_inputs) {
  typed_keys keys(GetParam().kind);
  keys.type(GetParam().typed + "9");
  EXPECT_EQ(keys.inputs(), with_nine(GetParam().inputs));
}

// However late the rest of a key arrives, it is the same key, and no byte of
// a sequence answers on its own.
TEST_P(key_decoder_cases, bytes_cut_at_any_point_give_the_same_inputs) {
  const std::string typed = GetParam().typed + "9";
  // Cuts from 1 to size-1 give two nonempty pieces; "\x1b[A9" is cut after ESC, after [ and after
  // A. No time_out runs between the pieces, so a waiting ESC still waits when the rest arrives.
  for (size_t cut = 1; cut < typed.size(); ++cut) {
    typed_keys keys(GetParam().kind);
    keys.type(typed.substr(0, cut));
    keys.type(typed.substr(cut));
    EXPECT_EQ(keys.inputs(), with_nine(GetParam().inputs)) << "cut after byte " << cut;
  }
}

TEST_P(key_decoder_cases, bytes_arriving_one_by_one_give_the_same_inputs) {
  const std::string typed = GetParam().typed + "9";
  typed_keys keys(GetParam().kind);
  // Each byte gets its own write and read, so the decoder state carries across every byte.
  for (const char byte : typed) keys.type(std::string(1, byte));
  EXPECT_EQ(keys.inputs(), with_nine(GetParam().inputs));
}

const std::string up = key_up;
const std::string down = key_down;
const std::string left = key_left;
const std::string right = key_right;
const std::string enter = key_enter;
// The empty string, as decoded_inputs lists an input that answers nothing.
const std::string none;  // an input that answers nothing

constexpr source terminal = source::terminal;
constexpr source ascii = source::ascii_terminal;
constexpr source pipe_input = source::pipe;

// Each case is traced through modifier_of and key_for_sequence. For example, "\x1b[1;2D" has
// parameters "1;2"; removing "1;" leaves 2 (Shift), so final D gives left. "\x1b[1;12A" reads 12,
// neither 1 nor 2, so it gives none. "\x1b[2A" lacks the "1;" prefix, which gives 0. The lambda
// names each instance after its case, so names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    sequences, key_decoder_cases,
    testing::Values(
        key_case{"cursor_up", terminal, "\x1b[A", {up}},
        key_case{"cursor_down_application_mode", terminal, "\x1bOB", {down}},
        key_case{"shift_left", terminal, "\x1b[1;2D", {left}},
        key_case{"shift_right_ss3", terminal, "\x1bO2C", {right}},
        key_case{"unmodified_with_parameter", terminal, "\x1b[1;1A", {up}},
        key_case{"ctrl_right", terminal, "\x1b[1;5C", {none}},
        key_case{"alt_up", terminal, "\x1b[1;3A", {none}},
        key_case{"ctrl_shift_down", terminal, "\x1b[1;6B", {none}},
        key_case{"ctrl_up_ss3", terminal, "\x1bO5A", {none}},
        key_case{"modifier_in_a_long_number", terminal, "\x1b[1;12A", {none}},
        key_case{"repeat_count_is_no_modifier", terminal, "\x1b[2A", {none}},
        key_case{"event_type_after_the_modifier", terminal, "\x1b[1;2:1A", {none}},
        key_case{"many_parameters", terminal, "\x1b[1;2;3;4;5;6;7;8A", {none}},
        key_case{"parameters_past_any_length_are_read_to_the_final_byte",
                 terminal,
                 "\x1b[" + std::string(300, '1') + "A",
                 {none}},
        key_case{"keypad_enter", terminal, "\x1bOM", {enter}},
        key_case{"shift_keypad_enter", terminal, "\x1bO2M", {enter}},
        key_case{"keypad_digits_in_application_mode",
                 terminal,
                 "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
                 {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        key_case{"other_keypad_keys_in_application_mode",
                 terminal,
                 "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
                 {none, none, none, none, none, none, none}},
        key_case{"ctrl_keypad_digit", terminal, "\x1bO5r", {none}},
        key_case{
            "control_sequences_ending_in_keypad_letters", terminal, "\x1b[r\x1b[2M", {none, none}},
        key_case{"delete", terminal, "\x1b[3~", {none}},
        key_case{"insert", terminal, "\x1b[2~", {none}},
        key_case{"home", terminal, "\x1b[1~", {none}}, key_case{"f5", terminal, "\x1b[15~", {none}},
        key_case{"f1_ss3", terminal, "\x1bOP", {none}},
        key_case{"linux_console_f5", terminal, "\x1b[[E", {none}},
        key_case{"sgr_mouse_report", terminal, "\x1b[<0;1;19M", {none}},
        key_case{"urxvt_mouse_report", terminal, "\x1b[32;1;19M", {none}},
        // Button, column and row as raw bytes, here ones that read as digits or an ESC.
        key_case{"x10_mouse_report", terminal, "\x1b[M123\x1b[M\x1b\x1b\x1b", {none, none}},
        key_case{"bracketed_paste_markers", terminal, "\x1b[200~\x1b[201~", {none, none}},
        key_case{"terminal_answer", terminal, "\x1b[?1;2c", {none}},
        key_case{"sequence_broken_off_by_a_control_byte", terminal, "\x1b[1\r", {none, enter}},
        key_case{"sequence_broken_off_by_an_escape", terminal, "\x1b[1\x1b[B", {none, down}},
        key_case{"alt_with_a_digit",
                 terminal,
                 "\x1b"
                 "1",
                 {none}},
        key_case{"alt_with_a_cursor_key", terminal, "\x1b\x1b[D\x1b\x1bOC", {none, none}},
        key_case{"alt_with_a_character", terminal, "\x1b\xc3\xa4", {none}},
        key_case{"digits_in_order", terminal, "3129", {"3", "1", "2", "9"}},
        key_case{"return_and_line_feed_each_enter", terminal, "\r\n\r", {enter, enter, enter}},
        key_case{"delete_byte_is_backspace", terminal, "\x7f", {"\b"}},
        key_case{"zero_byte_answers_nothing", terminal, std::string(1, '\0'), {none}},
        key_case{"control_character", terminal, "\t", {"\t"}},
        key_case{"umlaut_as_its_code_page_byte", terminal, "\xc3\xa4", {"\x84"}},
        key_case{"character_without_a_glyph", terminal, "\xe2\x82\xac", {none}},
        key_case{"four_byte_character", terminal, "\xf0\x9f\x98\x80", {none}},
        key_case{"stray_lead_byte_costs_no_key",
                 terminal,
                 "\xc3"
                 "2",
                 {none, "2"}},
        key_case{"stray_continuation_byte",
                 terminal,
                 "\xa4"
                 "2",
                 {none, "2"}},
        key_case{"character_broken_off_by_an_escape", terminal, "\xe4\x1b[A", {none, up}},
        key_case{"overlong_form", terminal, "\xc0\x80", {none, none}},
        key_case{"surrogate", terminal, "\xed\xa0\x80", {none, none, none}},
        key_case{"past_the_last_character", terminal, "\xf4\x90\x80\x80", {none, none, none, none}},
        key_case{"ascii_locale_high_byte_costs_no_key",
                 ascii,
                 "\xe4"
                 "2",
                 {none, "2"}},
        key_case{"ascii_locale_character", ascii, "\xc3\xa4", {none, none}},
        key_case{"ascii_locale_cursor_key", ascii, "\x1bOA", {up}},
        key_case{"pipe_cursor_keys",
                 pipe_input,
                 "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA",
                 {up, down, right, left, up}},
        key_case{"pipe_keypad", pipe_input, "\x1bOM\x1bOr", {enter, "2"}},
        key_case{"pipe_sequences_answer_nothing", pipe_input, "\x1b[2~\x1b[M123", {none, none}},
        key_case{"pipe_escape_without_a_sequence_gives_nothing",
                 pipe_input,
                 "\x1bx\x1b\x1b[A"
                 "1",
                 {"x", up, "1"}},
        key_case{"pipe_cr_lf_is_one_enter",
                 pipe_input,
                 "a\rb\nc\r\nd\n\re\r\r",
                 {"a", enter, "b", enter, "c", enter, "d", enter, enter, "e", enter, enter}},
        key_case{"pipe_bytes_are_keys",
                 pipe_input,
                 "\xe4\x7f" + std::string(1, '\0'),
                 {"\xe4", "\x7f", std::string(1, '\0')}}),
    [](const testing::TestParamInfo<key_case>& info) { return info.param.name; });

// What comes after a lone ESC whose wait ran out, or a character cut short.
struct timed_case {
  // Names the instance in test output.
  const char* name;
  std::string before;  // then the wait runs out
  // Typed after the first wait ran out; a second wait then ends any key it leaves open.
  std::string after;
  std::vector<std::string> inputs;
};

void PrintTo(const timed_case& item, std::ostream* out) {
  *out << item.name;
}

class key_decoder_waits : public testing::TestWithParam<timed_case> {};

// The second wait matters for "escape_and_later_escape": the second ESC only becomes "\x1b" when
// that wait runs out.
TEST_P(key_decoder_waits, wait_running_out_between_the_parts) {
  typed_keys keys(source::terminal);
  keys.type(GetParam().before);
  keys.wait_runs_out();
  keys.type(GetParam().after);
  keys.wait_runs_out();
  EXPECT_EQ(keys.inputs(), GetParam().inputs);
}

// In "insert_split_after_its_escape", the time-out gives "\x1b" and leaves escape_timed_out; "["
// then opens a sequence whose fate becomes answers_nothing, "2~" ends it as none, and "2" follows.
// In "escapes_in_a_run_are_one_input", each ESC after the first sets answers_nothing and stays in
// escape, so the time-out's "\x1b" comes out as none.
INSTANTIATE_TEST_SUITE_P(
    waits, key_decoder_waits,
    testing::Values(
        timed_case{"escape_alone", "\x1b", "", {"\x1b"}},
        timed_case{"escape_and_later_a_digit", "\x1b", "2", {"\x1b", "2"}},
        timed_case{"escape_and_later_escape", "\x1b", "\x1b", {"\x1b", "\x1b"}},
        // A sequence split after its ESC: its ESC is the Escape key, the rest answers nothing.
        timed_case{"insert_split_after_its_escape", "\x1b", "[2~2", {"\x1b", none, "2"}},
        timed_case{"cursor_key_split_after_its_escape", "\x1b", "[A", {"\x1b", none}},
        timed_case{"keypad_digit_split_after_its_escape", "\x1b", "Or2", {"\x1b", none, "2"}},
        timed_case{"alt_up_split_inside", "\x1b[1", ";3A2", {none, "2"}},
        timed_case{"up_split_inside", "\x1b[", "A", {up}},
        timed_case{"alt_with_escape", "\x1b\x1b", "2", {none, "2"}},
        timed_case{"escapes_in_a_run_are_one_input", std::string(300000, '\x1b'), "2", {none, "2"}},
        timed_case{"character_cut_short",
                   "\xc3",
                   "\xa4"
                   "2",
                   {none, none, "2"}},
        timed_case{"nothing_waiting", "5", "6", {"5", "6"}}),
    [](const testing::TestParamInfo<timed_case>& info) { return info.param.name; });

// Without escape_is_alt, each ESC after an ESC marks the one before as lone and gives nothing; the
// final '2' leaves escape and is a key. No time_out runs here.
TEST(key_decoder, escapes_by_the_hundred_thousand_through_a_pipe_give_nothing) {
  typed_keys keys(source::pipe);
  keys.type(std::string(300000, '\x1b') + "2");
  EXPECT_EQ(keys.inputs(), std::vector<std::string>{"2"});
}

// Keys typed before a prompt: a key half read then gives no input at all when
// its rest comes, and what follows it counts.
struct discard_case {
  const char* name;
  // Whatever is collected up to the discard is dropped.
  std::string before;  // then discarded
  std::string after;
  std::vector<std::string> inputs;
};

void PrintTo(const discard_case& item, std::ostream* out) {
  *out << item.name;
}

class key_decoder_discards : public testing::TestWithParam<discard_case> {};

// After discard, only what `after` completes is compared.
TEST_P(key_decoder_discards, discarded_input_gives_nothing_of_the_key_in_progress) {
  typed_keys keys(source::terminal);
  keys.type(GetParam().before);
  keys.discard();
  keys.type(GetParam().after);
  EXPECT_EQ(keys.inputs(), GetParam().inputs);
}

// In "escape_half_read", forget_pending moves the waiting ESC to escape_timed_out with fate
// no_input. "[" opens a sequence and keeps that fate, and "2~" ends it with no input at all. In
// "escape_alone", "3" is not [ or O, so the fate goes back to its_own and "3" counts.
INSTANTIATE_TEST_SUITE_P(
    discards, key_decoder_discards,
    testing::Values(discard_case{"whole_keys", "12\x1b[A", "3", {"3"}},
                    discard_case{"sequence_half_read", "\x1b[1", ";3A3", {"3"}},
                    discard_case{"escape_half_read", "\x1b", "[2~3", {"3"}},
                    discard_case{"escape_alone", "\x1b", "3", {"3"}},
                    discard_case{"character_half_read",
                                 "\xc3",
                                 "\xa4"
                                 "3",
                                 {"3"}}),
    [](const testing::TestParamInfo<discard_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
