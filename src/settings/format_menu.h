#pragma once

#include "platform/host.h"
#include "run/track_list.h"

// The storage format and Mahoney table for the 8-bit tracks, for all at once
// or per track; sets the suffix of the image's name.
void format_menu(platform::host& sys, run_state& run);
