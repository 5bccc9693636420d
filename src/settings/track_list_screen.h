#pragma once

#include "model/track_list.h"
#include "platform/host.h"

// The track list with sizes and total; switchable tracks are toggled between
// 8 and 4 bits until Enter is accepted. Afterwards the cursor stands in
// column 1 under the Enter hint, or under the total when no track is switchable.
void track_list_screen(platform::host& sys, track_list& tracks);

// Draws the list from row 3 over whatever is there, with the marker on
// `cursor_track` (-1 for none) and, when a track is switchable, the hints.
// Works out every stored_size and reserved_size and the reserved_total.
void draw_track_list(platform::host& sys, track_list& tracks, int cursor_track);
