#pragma once

#include <string>
#include <string_view>

// Exactly `count` C64 screen codes of the lower/upper-case character set, one
// per position of `text`, a blank (32) for each position past its end.
// Characters beyond `count` are not looked at; a count below 1 gives "".
// The result holds raw bytes, so that the caller can append further bytes.
std::string to_screen_codes(std::string_view text, int count);
