#include "settings/format_menu.h"

void format_menu(platform::host&, run_state&) {}
