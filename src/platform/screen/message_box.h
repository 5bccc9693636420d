#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/text_screen.h"

namespace platform {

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

}  // namespace platform
