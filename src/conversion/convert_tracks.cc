#include "conversion/convert_tracks.h"

void convert_tracks(platform::host&, run_state&) {}
