#pragma once

#include <cstdio>
#include <string>

#include "platform/front_end.h"

namespace platform {

// Keys from a byte stream, read as the converter asks for them; the final
// screen goes to an output stream when the program ends. So a run can be
// scripted: keys in, screen out.
class pipe_front_end : public front_end {
 public:
  pipe_front_end(int input_descriptor, std::FILE* screen_output, std::FILE* message_output);

  void screen_changed(const text_screen&) override {}
  std::string poll_key(const text_screen& screen) override;
  void wait_for_new_key(const text_screen& screen) override;
  bool ask_continue(const text_screen& screen, std::string_view title,
                    std::string_view text) override;
  void show_critical(const text_screen& screen, std::string_view title,
                     std::string_view text) override;
  bool window_closed() override;
  void finish(const text_screen& screen) override;

 private:
  // The next key of the input; empty at its end (the window is then closed).
  std::string read_key();
  // One byte, or -1 at the end of the input or on a close signal.
  int read_byte();
  void unread_byte(int byte) { pushed_back_ = byte; }

  int input_;
  std::FILE* screen_output_;
  std::FILE* message_output_;
  int pushed_back_ = -1;
  bool closed_ = false;
};

}  // namespace platform
