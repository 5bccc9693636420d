/*
 * Turns one screen row into UTF-8 through the code page 437 glyphs, dropping the blanks at its
 * end.
 */
#include "platform/screen/screen_text.h"

#include "platform/screen/cp437.h"
#include "platform/screen/utf8.h"

namespace platform {

std::string displayable_row(const text_screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen_columns; ++column) {
    append_utf8(text, cp437_glyph(screen.at(row, column).character));
  }
  // On an all-blank row, npos + 1 wraps to 0, so the text becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace platform
