#pragma once

// ncursesw for the platform's own .cc files; no header outside them includes it.
// Functions rather than macros: curses' macros (timeout, erase, clear) clash with C++ names.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
