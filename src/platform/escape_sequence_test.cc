/*
 * Tests read_escape_sequence by feeding it the bytes after an ESC through a callback that counts
 * what it takes. The first test adds a trailing "9" to each case and checks the reading's three
 * fields and the number of bytes consumed, so a reader that reads too far fails. The second cuts
 * each case at every shorter length to check that input ending mid-sequence yields no key and no
 * left-over byte. The cases cover cursor keys with and without modifiers, other keys and function
 * keys, mouse reports, terminal answers and sequences broken off by a byte of no sequence.
 */
#include "platform/escape_sequence.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/keys.h"

namespace platform {
namespace {

struct sequence_case {
  const char* name;
  std::string after_escape;  // the bytes that follow the ESC, and then "9"
  bool sequence;
  std::string key;
  int left_over;
  size_t bytes_taken;  // how many of them were read: none of the "9" unless left over
};

// Google Test prints a parameter through this, so a failure shows the case's name instead of its
// bytes.
void PrintTo(const sequence_case& item, std::ostream* out) {
  *out << item.name;
}

class escape_sequence_cases : public testing::TestWithParam<sequence_case> {};

TEST_P(escape_sequence_cases, sequence_is_read_whole_and_no_further) {
  // The trailing "9" stays unread unless the reader runs past the sequence or hands it back as
  // left over.
  const std::string bytes = GetParam().after_escape + "9";
  size_t taken = 0;
  const escape_reading reading = read_escape_sequence([&]() -> int {
    if (taken == bytes.size()) return -1;
    // Read as unsigned char, so a byte above 0x7F is never negative; the reader takes a negative
    // value as no byte.
    return static_cast<unsigned char>(bytes[taken++]);
  });
  EXPECT_EQ(reading.sequence, GetParam().sequence);
  EXPECT_EQ(reading.key, GetParam().key);
  EXPECT_EQ(reading.left_over, GetParam().left_over);
  EXPECT_EQ(taken, GetParam().bytes_taken);
}

// The same bytes with no "9" behind them: a wait for more that gets none.
TEST_P(escape_sequence_cases, sequence_cut_off_by_the_end_of_input_gives_no_key_of_its_bytes) {
  const std::string& bytes = GetParam().after_escape;
  // Length 0 gives -1 as the introducer, which reads as no sequence with no left-over byte.
  for (size_t length = 0; length < bytes.size(); ++length) {
    size_t taken = 0;
    const escape_reading reading = read_escape_sequence([&]() -> int {
      if (taken == length) return -1;
      return static_cast<unsigned char>(bytes[taken++]);
    });
    EXPECT_EQ(taken, length) << length;
    if (reading.sequence) {
      EXPECT_EQ(reading.key, "") << length;
    }
    // A cut-off sequence keeps no byte: "[1\r" cut after "[1" ends at -1, so '\r' is never read.
    EXPECT_EQ(reading.left_over, -1) << length;
  }
}

const std::string up = key_up;
const std::string down = key_down;
const std::string left = key_left;
const std::string right = key_right;
const std::string enter = key_enter;

// Traced: "[1;2:1A" leaves "2:1" after the "1;" prefix, and ':' is no digit, so no modifier and no
// key; "[1;2;3;4;5;6;7;8A" has 15 parameter bytes, past the 8 kept, so it gives no key yet is read
// to its 'A', 17 bytes in all; "[2A" lacks the "1;" prefix, so 2 counts as no modifier.
INSTANTIATE_TEST_SUITE_P(
    sequences, escape_sequence_cases,
    testing::Values(sequence_case{"cursor_up", "[A", true, up, -1, 2},
                    sequence_case{"cursor_down_application_mode", "OB", true, down, -1, 2},
                    sequence_case{"shift_left", "[1;2D", true, left, -1, 5},
                    sequence_case{"shift_right_ss3", "O2C", true, right, -1, 3},
                    sequence_case{"unmodified_with_parameter", "[1;1A", true, up, -1, 5},
                    sequence_case{"ctrl_right", "[1;5C", true, "", -1, 5},
                    sequence_case{"alt_up", "[1;3A", true, "", -1, 5},
                    sequence_case{"ctrl_shift_down", "[1;6B", true, "", -1, 5},
                    sequence_case{"ctrl_up_ss3", "O5A", true, "", -1, 3},
                    sequence_case{"modifier_in_a_long_number", "[1;12A", true, "", -1, 6},
                    sequence_case{"repeat_count_is_no_modifier", "[2A", true, "", -1, 3},
                    sequence_case{"event_type_after_the_modifier", "[1;2:1A", true, "", -1, 7},
                    sequence_case{"overlong_parameters", "[1;2;3;4;5;6;7;8A", true, "", -1, 17},
                    sequence_case{"keypad_enter", "OM", true, enter, -1, 2},
                    sequence_case{"shift_keypad_enter", "O2M", true, enter, -1, 3},
                    sequence_case{"delete", "[3~", true, "", -1, 3},
                    sequence_case{"home", "[1~", true, "", -1, 3},
                    sequence_case{"end", "[4~", true, "", -1, 3},
                    sequence_case{"f5", "[15~", true, "", -1, 4},
                    sequence_case{"f1_ss3", "OP", true, "", -1, 2},
                    sequence_case{"linux_console_f5", "[[E", true, "", -1, 3},
                    sequence_case{"sgr_mouse_report", "[<0;1;19M", true, "", -1, 9},
                    sequence_case{"urxvt_mouse_report", "[32;1;19M", true, "", -1, 9},
                    // Button, column and row as raw bytes, here ones that read as digits.
                    sequence_case{"x10_mouse_report", "[M123", true, "", -1, 5},
                    sequence_case{"bracketed_paste_start", "[200~", true, "", -1, 5},
                    sequence_case{"terminal_answer", "[?1;2c", true, "", -1, 6},
                    sequence_case{"sequence_broken_off_by_a_control_byte", "[1\r", true, "", '\r',
                                  3},
                    sequence_case{"alt_with_a_digit", "1", false, "", '1', 1},
                    sequence_case{"escape_then_escape", "\x1b", false, "", 0x1B, 1}),
    [](const testing::TestParamInfo<sequence_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
