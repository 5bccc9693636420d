#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// How a terminal shows a screen byte: the code page 437 glyph as a Unicode
// character, one column wide. 0x00 and 0xFF are blanks; no result is ever a
// control character, so a byte from a file name cannot steer the terminal.
char32_t cp437_glyph(uint8_t byte);

// The same byte as a printable ASCII look-alike, for terminals whose locale
// cannot show the glyphs.
char cp437_ascii(uint8_t byte);

// The look-alike of a glyph as cp437_ascii gives it for the glyph's byte; "?"
// for a character that is no code page 437 glyph.
char ascii_look_alike(char32_t glyph);

// The byte 0x80 to 0xFE whose glyph a typed character is (a typed "ä" is
// 0x84), if any.
std::optional<uint8_t> cp437_byte_for(char32_t glyph);

}  // namespace platform
