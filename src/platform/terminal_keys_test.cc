/*
 * Checks key_for case by case against the converter's keys. The cases cover every curses key code
 * the mapping names, and F11 and the mouse giving nothing. For characters they cover Return, line
 * feed, DEL, the zero byte, plain ASCII, a code-page byte and one without a byte. The last three
 * cases are numbers that mean something under the other result.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/curses_wide.h"
#include "platform/keys.h"

namespace platform {
namespace {

std::string scan(int code) {
  // Built from an initializer list so the leading zero byte is kept, giving the same two bytes as
  // scan_code.
  return std::string({'\0', static_cast<char>(code)});
}

// One input and its expected key. `name` becomes the test's name, so it must be unique and made
// only of letters, digits and underscores.
struct input_case {
  const char* name;
  int result;
  int code;
  std::string key;
};

class terminal_key_for_cases : public testing::TestWithParam<input_case> {};

TEST_P(terminal_key_for_cases, curses_input_becomes_the_converter_key) {
  EXPECT_EQ(key_for(GetParam().result, GetParam().code), GetParam().key);
}

// The last three cases cross the two kinds: KEY_UP or KEY_ENTER sent as a character, and '\r' sent
// as a key code, must not give the other kind's key.
INSTANTIATE_TEST_SUITE_P(
    inputs, terminal_key_for_cases,
    testing::Values(
        input_case{"up", KEY_CODE_YES, KEY_UP, key_up},
        input_case{"shift_up", KEY_CODE_YES, KEY_SR, key_up},
        input_case{"down", KEY_CODE_YES, KEY_DOWN, key_down},
        input_case{"shift_down", KEY_CODE_YES, KEY_SF, key_down},
        input_case{"left", KEY_CODE_YES, KEY_LEFT, key_left},
        input_case{"shift_left", KEY_CODE_YES, KEY_SLEFT, key_left},
        input_case{"right", KEY_CODE_YES, KEY_RIGHT, key_right},
        input_case{"shift_right", KEY_CODE_YES, KEY_SRIGHT, key_right},
        input_case{"keypad_enter", KEY_CODE_YES, KEY_ENTER, key_enter},
        input_case{"backspace_key", KEY_CODE_YES, KEY_BACKSPACE, "\b"},
        input_case{"home", KEY_CODE_YES, KEY_HOME, scan(71)},
        input_case{"page_up", KEY_CODE_YES, KEY_PPAGE, scan(73)},
        input_case{"end", KEY_CODE_YES, KEY_END, scan(79)},
        input_case{"page_down", KEY_CODE_YES, KEY_NPAGE, scan(81)},
        input_case{"insert", KEY_CODE_YES, KEY_IC, scan(82)},
        input_case{"delete", KEY_CODE_YES, KEY_DC, scan(83)},
        input_case{"f1", KEY_CODE_YES, KEY_F(1), scan(59)},
        input_case{"f10", KEY_CODE_YES, KEY_F(10), scan(68)},
        input_case{"f11_gives_nothing", KEY_CODE_YES, KEY_F(11), ""},
        input_case{"mouse_gives_nothing", KEY_CODE_YES, KEY_MOUSE, ""},
        input_case{"return", OK, '\r', key_enter}, input_case{"line_feed", OK, '\n', key_enter},
        input_case{"delete_character_is_backspace", OK, 0x7F, "\b"},
        input_case{"zero_byte_gives_nothing", OK, 0, ""}, input_case{"digit", OK, '7', "7"},
        input_case{"escape", OK, 0x1B, "\x1b"},
        input_case{"umlaut_as_its_code_page_byte", OK, 0xE4, "\x84"},
        input_case{"character_without_a_glyph_gives_nothing", OK, 0x20AC, ""},
        // The character U+0103 has the number of KEY_UP: a character, not the cursor key.
        input_case{"character_numbered_like_a_key_code", OK, KEY_UP, ""},
        input_case{"character_numbered_like_keypad_enter", OK, KEY_ENTER, ""},
        input_case{"key_code_numbered_like_return", KEY_CODE_YES, '\r', ""}),
    [](const testing::TestParamInfo<input_case>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
