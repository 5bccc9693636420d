#pragma once

namespace platform {

// How a run ended. The exit code is 0 in every case.
enum class end_reason {
  prompt_answered,  // end_program saw its key
  window_closed,    // the window was closed (signal, end of scripted input)
  error_declined,   // "No" in an error box
  out_of_memory,    // the critical box was acknowledged
};

// Thrown by the platform to leave the converter from any depth; caught by
// run_program only. The converter itself throws nothing.
struct program_exit {
  end_reason reason;
};

}  // namespace platform
