/*
 * Turns one wget_wch result into the converter's key string. Curses key codes become the
 * converter's cursor and Enter keys, Backspace, or a zero byte followed by a scan code. Characters
 * become one byte: ASCII as it is, and others through cp437_byte_for. An empty string means the
 * input gives no key.
 */
#include "platform/terminal_keys.h"

#include "platform/cp437.h"
#include "platform/curses_wide.h"
#include "platform/keys.h"

namespace platform {
namespace {

std::string scan_code(int code) {
  // The zero byte comes from a one-character string, because a "\0" literal would add nothing;
  // scan_code(71) is the two bytes 0 and 71.
  return std::string(1, '\0') + static_cast<char>(code);
}

std::string key_for_curses_code(int code) {
  switch (code) {
    case KEY_UP:
    case KEY_SR:
      return key_up;
    case KEY_DOWN:
    case KEY_SF:
      return key_down;
    case KEY_LEFT:
    case KEY_SLEFT:
      return key_left;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return key_right;
    case KEY_ENTER:
      return key_enter;
    case KEY_BACKSPACE:
      return "\b";
    case KEY_HOME:
      return scan_code(71);
    case KEY_PPAGE:
      return scan_code(73);
    case KEY_END:
      return scan_code(79);
    case KEY_NPAGE:
      return scan_code(81);
    case KEY_IC:
      return scan_code(82);
    case KEY_DC:
      return scan_code(83);
    default:
      // F1 to F10 map in order from 59, so KEY_F(10) gives 59 + 9 = 68. F11 and any other unnamed
      // code give "".
      if (code >= KEY_F(1) && code <= KEY_F(10)) return scan_code(59 + (code - KEY_F(1)));
      return "";
  }
}

std::string key_for_character(char32_t character) {
  if (character == '\r' || character == '\n') return key_enter;
  if (character == 0x7F) return "\b";  // what most terminals send for Backspace
  if (character == 0) return "";       // a lone zero byte would read as a scan-code prefix
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  // Characters from 0x80 up give the byte cp437_byte_for returns, or nothing when it has none.
  if (const auto byte = cp437_byte_for(character)) {
    return std::string(1, static_cast<char>(*byte));
  }
  return "";
}

}  // namespace

// Only `result` decides how `code` is read, so a character whose number equals a curses key code
// stays a character.
std::string key_for(int result, int code) {
  if (result == KEY_CODE_YES) return key_for_curses_code(code);
  return key_for_character(static_cast<char32_t>(code));
}

bool is_resize(int result, int code) {
  return result == KEY_CODE_YES && code == KEY_RESIZE;
}

}  // namespace platform
