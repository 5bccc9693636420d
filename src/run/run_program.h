#pragma once

#include <string>

#include "platform/files/file_system.h"
#include "platform/front_end.h"
#include "platform/process/program_exit.h"

// Runs the converter on a front end until the program ends, however it ends,
// and tells how. The exit code is 0 in every case.
platform::end_reason run_program(platform::front_end& front, std::string argument_text);
// The same on the given files (which outlive the run).
platform::end_reason run_program(platform::front_end& front, std::string argument_text,
                                 platform::file_system& files);
