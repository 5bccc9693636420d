#pragma once

namespace platform {

// A change of the terminal's size (SIGWINCH) also wakes a wait on a
// descriptor, whichever thread the signal lands on: the handler passes it on
// to the handler before it (curses', which notes the new size for its next
// read) and makes a pipe readable. Installed once curses has its handler.
void watch_resizes();
// Readable once the size changed since the last clear; -1 before watch_resizes.
int resize_signal_descriptor();
// Forgets the changes so far; true when there was one since the last clear.
bool clear_resize_signal();

}  // namespace platform
