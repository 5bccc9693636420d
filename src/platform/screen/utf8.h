#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

void append_utf8(std::string& text, char32_t character);
std::string utf8_of(std::u32string_view characters);

struct decoded_character {
  char32_t character;
  size_t length;  // in bytes
};

// The character the bytes start with, if they start with a valid UTF-8 form
// of one (shortest form, no surrogate, at most U+10FFFF) of two bytes or more.
std::optional<decoded_character> decode_utf8(std::string_view bytes);

}  // namespace platform
