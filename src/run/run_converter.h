#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// The converter's whole control flow: banner, argument split, intake, track
// settings, image, conversion and the closing lines. Never returns.
[[noreturn]] void run_converter(platform::host& sys);

void show_banner(platform::host& sys);
// The common exit after a rejected WAV file's own message.
[[noreturn]] void read_error_exit(platform::host& sys);
// Closes the image and names it; ends the program.
[[noreturn]] void finish_run(platform::host& sys, run_state& run);
