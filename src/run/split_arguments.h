#pragma once

#include <string>

#include "model/track_list.h"
#include "platform/host.h"

// Turns the argument text into the track list: the source directory and per
// track the base name, extension and title. Shows the hint and ends the
// program when the text is empty or names no file it can take apart.
void split_arguments(platform::host& sys, track_list& tracks);

// The split alone; false when no entry was found.
bool split_argument_text(const std::string& text, track_list& tracks);

// The hint for a run without files; ends the program.
[[noreturn]] void show_hint(platform::host& sys);
