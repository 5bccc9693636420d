#include "wav/check_wav_files.h"

void check_wav_files(platform::host&, run_state&) {}
