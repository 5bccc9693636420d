#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

namespace platform {

// One picture of the screen: rows and columns counting from 0.
using frame = std::array<std::array<cell, screen_columns>, screen_rows>;

// A box drawn over the screen: the title in its top border, the text, and
// under it the hint which keys answer the box.
struct message_box {
  std::string title;
  std::vector<std::string> lines;
  std::string hint;
};

// The most a box holds and still fits the screen: the border and one blank
// each side, and above and below the text a blank line, the hint and the border.
inline constexpr size_t box_text_width = screen_columns - 6;
inline constexpr size_t box_most_lines = screen_rows - 5;

// The box for a text of lines separated by "\n": a line wider than the box
// wraps, and lines beyond the most the box holds are cut, as is a long title.
message_box make_box(std::string_view title, std::string_view text, std::string_view hint);

// Draws the box in the middle of the picture.
void overlay_box(frame& cells, const message_box& box);

}  // namespace platform
