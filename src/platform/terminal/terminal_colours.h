#pragma once

namespace platform {

// What the terminal can show of the 16 VGA colours: none (bold and reverse
// only), the eight dark ones (bold brightens them), or all sixteen.
enum class colour_mode { none, eight, sixteen };

// The curses colour pair for a VGA foreground and background.
short pair_number(int foreground, int background, colour_mode mode);

// Starts colour in curses and defines a pair for every combination the
// terminal can show.
colour_mode set_up_colours();

}  // namespace platform
