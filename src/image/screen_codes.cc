#include "image/screen_codes.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint8_t blank_code = 32;

// The code of one input byte; every byte without a glyph of its own is a blank.
uint8_t screen_code(uint8_t a) {
  if (a >= 33 && a <= 63) return a;                              // punctuation and digits
  if (a >= 65 && a <= 90) return a;                              // capitals
  if (a >= 97 && a <= 122) return static_cast<uint8_t>(a - 96);  // small letters
  switch (a) {
    case 64:  // at sign
      return 0;
    case 91:  // left square bracket
      return 27;
    case 92:  // backslash: the character set has none, the comma's code stands in
      return 44;
    case 93:  // right square bracket
      return 29;
    case 94:  // circumflex, shown as the up arrow
      return 30;
    case 95:  // underscore
      return 100;
    default:
      return blank_code;
  }
}

}  // namespace

std::string to_screen_codes(std::string_view text, int count) {
  std::string codes;
  if (count <= 0) return codes;
  codes.reserve(static_cast<size_t>(count));
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const uint8_t a = i < text.size() ? static_cast<uint8_t>(text[i]) : blank_code;
    codes.push_back(static_cast<char>(screen_code(a)));
  }
  return codes;
}
