#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// The storage format and Mahoney table for the 8-bit tracks, for all at once
// or per track; sets the suffix of the image's name. Asks nothing when every
// track is stored at 4 bits.
void format_menu(platform::host& sys, run_state& run);

// The format and table questions for each 8-bit track in turn; 4-bit tracks
// are skipped and keep empty choices.
void per_track_menu(platform::host& sys, track_list& tracks);
