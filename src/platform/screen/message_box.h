#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A box drawn over the screen: the title in its top border, the text, and
// under it the hint which keys answer the box. Texts are characters as shown,
// one column each.
struct message_box {
  std::u32string title;
  std::vector<std::u32string> lines;
  std::u32string hint;
};

// The most a box holds and still fits the screen: the border and one blank
// each side, and above and below the text a blank line, the hint and the border.
inline constexpr size_t box_text_width = screen_columns - 6;
inline constexpr size_t box_most_lines = screen_rows - 5;

// The hint under a Yes/No box: the keys that answer it.
inline constexpr std::u32string_view yes_no_hint = U"Y / Enter = Yes      N = No";

// The box for a text of lines separated by "\n": a line wider than the box
// wraps. A text that needs more rows than the box holds has its longest lines
// shortened in the middle, "..." in place of what is left out, so that a long
// path leaves room for the message and the question under it; only a text of
// too many short lines is cut at its end. A long title is cut.
message_box make_box(std::u32string_view title, std::u32string_view text, std::u32string_view hint);

// Draws the box in the middle of the picture.
void overlay_box(frame& cells, const message_box& box);

}  // namespace platform
