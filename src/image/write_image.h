#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// Creates the image next to the first input file: 16 MiB of zeros (written
// only where the file system cannot give them), the directory and the track
// information records; fixes every start offset.
void write_image(platform::host& sys, run_state& run);
