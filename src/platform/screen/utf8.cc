/*
 * Encodes code points as UTF-8 and decodes one multi-byte character from the front of a byte
 * string. Single bytes are not decoded: an ASCII byte gives nullopt just as an invalid form does.
 */
#include "platform/screen/utf8.h"

#include <cstdint>

namespace platform {

void append_utf8(std::string& text, char32_t character) {
  // The encoded length follows the range: below 0x80 one byte, below 0x800 two, below 0x10000
  // three, otherwise four.
  if (character < 0x80) {
    text.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    // For U+00E9: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
    text.push_back(static_cast<char>(0xC0 | (character >> 6)));
    text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (character >> 12)));
    text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (character >> 18)));
    text.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

std::string utf8_of(std::u32string_view characters) {
  std::string text;
  for (char32_t character : characters) append_utf8(text, character);
  return text;
}

std::optional<decoded_character> decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  size_t length = 0;
  char32_t character = 0;
  char32_t smallest = 0;
  // Lead bytes 0xC0 and 0xC1 are excluded because they can only start overlong forms. Leads above
  // 0xF4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // A form cut short by the end of the bytes is rejected.
  if (bytes.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[i]);
    // Every byte after the lead must have the form 10xxxxxx.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (next & 0x3F);
  }
  // This rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (character < smallest || character > 0x10FFFF) return std::nullopt;
  // Surrogate code points are not characters on their own in UTF-8.
  if (character >= 0xD800 && character <= 0xDFFF) return std::nullopt;
  return decoded_character{character, length};
}

}  // namespace platform
