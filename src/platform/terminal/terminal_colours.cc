/*
 * Maps the 16 VGA colours onto curses colours and numbers the colour pairs. It picks a colour mode
 * from how many colours and pairs the terminal has, and defines a pair for each foreground and
 * background combination except pair 0.
 */
#include "platform/terminal/terminal_colours.h"

#include <array>
#include <cstddef>

#include "platform/terminal/curses_wide.h"

namespace platform {
namespace {

// VGA's order of the dark colours in curses' numbers.
constexpr std::array<short, 8> vga_to_curses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// The low three bits pick the dark colour, and bit 8 adds curses' bright offset only when the
// terminal has 16 colours. For example, VGA 12 gives COLOR_RED + 8.
short curses_colour(int vga, int colour_count) {
  const short dark = vga_to_curses[static_cast<size_t>(vga & 7)];
  return (vga & 8) != 0 && colour_count >= 16 ? static_cast<short>(dark + 8) : dark;
}

colour_mode mode_for_terminal() {
  // The thresholds match pair_number's ranges: 16 × 16 = 256 pairs, and 8 × 8 = 64.
  if (COLORS >= 16 && COLOR_PAIRS >= 256) return colour_mode::sixteen;
  if (COLORS >= 8 && COLOR_PAIRS >= 64) return colour_mode::eight;
  return colour_mode::none;
}

void define_pairs(colour_mode mode) {
  const int count = mode == colour_mode::sixteen ? 16 : 8;
  for (int background = 0; background < count; ++background) {
    for (int foreground = 0; foreground < count; ++foreground) {
      const short pair = pair_number(foreground, background, mode);
      // Pair 0 is curses' default white on black and cannot be given to init_pair, so it is
      // skipped.
      if (pair != 0) {
        init_pair(pair, curses_colour(foreground, COLORS), curses_colour(background, COLORS));
      }
    }
  }
}

}  // namespace

// Numbered so that light grey on black, the normal text, is pair 0: curses'
// own white on black, which needs no init_pair.
short pair_number(int foreground, int background, colour_mode mode) {
  // XOR with 7 makes foreground 7 on background 0 pair 0, and black on black pair 7. XOR swaps
  // numbers only within the same block of 8, so each combination gets its own pair.
  if (mode == colour_mode::sixteen)
    return static_cast<short>((background & 15) * 16 + ((foreground & 15) ^ 7));
  return static_cast<short>((background & 7) * 8 + ((foreground & 7) ^ 7));
}

colour_mode set_up_colours() {
  // A terminal without colour, or a failed start_color, leaves colour_mode::none.
  if (!has_colors() || start_color() != OK) return colour_mode::none;
  const colour_mode mode = mode_for_terminal();
  if (mode != colour_mode::none) define_pairs(mode);
  return mode;
}

}  // namespace platform
