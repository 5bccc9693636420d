/*
 * Turns a screen row into UTF-8 text by mapping each cell's byte through cp437_glyph, so control
 * bytes come out as visible glyphs rather than raw bytes.
 */
#include "platform/screen_text.h"

#include "platform/cp437.h"

namespace platform {
namespace {

void append_utf8(std::string& text, char32_t glyph) {
  if (glyph < 0x80) {
    text.push_back(static_cast<char>(glyph));
  } else if (glyph < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (glyph >> 6)));
    text.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (glyph >> 12)));
    text.push_back(static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  }
}

}  // namespace

std::string displayable_row(const text_screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen_columns; ++column) {
    // Every byte takes its code page 437 glyph, so ESC and BEL come out as symbols as the test
    // shows.
    append_utf8(text, cp437_glyph(screen.at(row, column).character));
  }
  // Trailing blanks are removed as in row_text; an all-blank row gives "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace platform
