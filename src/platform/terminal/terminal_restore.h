#pragma once

namespace platform {

// The terminal goes back to the shell's modes and out of curses on every way
// out: end_curses(), exit, std::terminate, a crash signal and any other
// signal that ends the process, from the first change curses makes on.

// Before curses touches the terminal on `output` and `input`: remembers the
// modes of `input` and installs the restorers (once per process), their signal
// handlers on an alternate stack, so that a stack overflow leaves room to
// restore. The ending signals wait until guard_curses_session() or
// cancel_curses_session(), so that one coming meanwhile finds the restore
// ready; a crash meanwhile puts back the modes.
void prepare_curses_session(int output, int input);

// Curses has the terminal: prepares what a crash must send to leave curses,
// then lets the waiting signals in.
void guard_curses_session();

// Curses did not take the terminal, or gave it back already: nothing is left
// to restore. Lets the waiting signals in.
void cancel_curses_session();

// Leaves curses if it is active; later calls do nothing. An ending signal
// meanwhile waits, so that it finds the terminal in curses or restored.
void end_curses();

}  // namespace platform
