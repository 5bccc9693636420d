#include "platform/screen_text.h"

namespace platform {

std::string displayable_row(const text_screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen_columns; ++column) {
    const uint8_t character = screen.at(row, column).character;
    text.push_back(character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '?');
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace platform
