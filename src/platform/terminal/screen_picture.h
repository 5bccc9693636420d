#pragma once

#include <array>
#include <cstdint>

#include "platform/screen/message_box.h"
#include "platform/screen/text_screen.h"

namespace platform {

// A place of the picture as shown: a character one column wide and its colours.
struct shown_cell {
  char32_t glyph = U' ';
  uint8_t foreground = normal_foreground;
  uint8_t background = normal_background;
  bool operator==(const shown_cell&) const = default;
};

// One picture of the screen: rows and columns counting from 0.
using frame = std::array<std::array<shown_cell, screen_columns>, screen_rows>;

// The screen as its code page 437 glyphs.
frame frame_of(const text_screen& screen);

// Draws the box in the middle of the picture.
void overlay_box(frame& cells, const message_box& box);

}  // namespace platform
