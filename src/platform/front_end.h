#pragma once

#include <string>
#include <string_view>

#include "platform/screen/text_screen.h"

namespace platform {

// Where the screen is shown and keys come from: a terminal, a pipe, or a test.
class front_end {
 public:
  virtual ~front_end() = default;

  // The screen model changed; show it when convenient (never slows the caller).
  virtual void screen_changed(const text_screen& screen) = 0;
  // The oldest waiting key, or an empty string. Must not block for long.
  virtual std::string poll_key(const text_screen& screen) = 0;
  // Sleeps until a key may be waiting, the screen needed redrawing or the
  // window was closed; at once when a key waits. Between the polls of a caller
  // that polls until a key comes, so that it does not spin.
  virtual void wait_for_input(const text_screen& screen) = 0;
  // end_program's wait: discard waiting keys, show the screen, wait for a new key.
  // Returns when a key came or the window was closed.
  virtual void wait_for_new_key(const text_screen& screen) = 0;
  // The error box: true for Yes, false for No.
  virtual bool ask_continue(const text_screen& screen, std::string_view title,
                            std::string_view text) = 0;
  // The critical box with OK only.
  virtual void show_critical(const text_screen& screen, std::string_view title,
                             std::string_view text) = 0;
  // True once the window was closed; the program ends after the current step.
  virtual bool window_closed() = 0;
  // The program ends, however it ends; the last screen is final.
  virtual void finish(const text_screen& screen) = 0;
};

}  // namespace platform
