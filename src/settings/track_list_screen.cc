#include "settings/track_list_screen.h"

void track_list_screen(platform::host&, track_list&) {}
