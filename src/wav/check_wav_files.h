#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// Opens every input file, tests its header in a fixed order and fills in the
// track's properties; ends the run at the first fault or when the tracks
// cannot fit the image.
void check_wav_files(platform::host& sys, run_state& run);
