#pragma once

#include "platform/host.h"
#include "run/track_list.h"

// The track list with sizes and total; switchable tracks are toggled between
// 8 and 4 bits until Enter is accepted.
void track_list_screen(platform::host& sys, track_list& tracks);
