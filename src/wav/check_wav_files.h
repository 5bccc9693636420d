#pragma once

#include "model/track_list.h"
#include "platform/host.h"

enum class intake_end {
  accepted,
  file_refused,  // its message stands; the caller ends the run with the common exit
};

// Opens every input file, tests its header and fills in the track's
// properties. Stops at the first refused file, after clearing the screen and
// printing its fault; ends the program itself when the tracks cannot fit the
// image.
[[nodiscard]] intake_end check_wav_files(platform::host& sys, run_state& run);
