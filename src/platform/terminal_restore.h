#pragma once

namespace platform {

// The terminal goes back to the shell's modes and out of curses on every way
// out: end_curses(), exit, std::terminate, a crash signal and any other
// signal that ends the process.

// Remembers the modes of the terminal on `input`, before curses changes them.
void save_shell_modes(int input);

// Called once curses has the terminal on `output` and `input`: prepares what a
// crash must send to leave curses, and installs the restorers (once per process).
void guard_curses_session(int output, int input);

// Leaves curses if it is active; later calls do nothing.
void end_curses();

}  // namespace platform
