#include "image/write_image.h"

void write_image(platform::host&, run_state&) {}
