#pragma once

#include <string>

namespace platform {

// Curses input as the converter's keys. `result` and `code` are what wget_wch
// gives for one input: OK and a character, or KEY_CODE_YES and a curses key code.

// The key as the converter wants it, or "" for a key that gives nothing.
std::string key_for(int result, int code);

// The terminal changed its size: no key, but the screen must be drawn anew.
bool is_resize(int result, int code);

}  // namespace platform
