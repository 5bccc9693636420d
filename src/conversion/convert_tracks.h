#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// Converts every track's samples through its sample table into the image,
// with a progress line per track.
void convert_tracks(platform::host& sys, run_state& run);
