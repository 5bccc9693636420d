#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/front_end.h"
#include "platform/keys/key_stream.h"

namespace platform {

// Keys from a byte stream, read as the converter asks for them; the final
// screen goes to an output stream when the program ends. So a run can be
// scripted: keys in, screen out. The end of the input, and a failed write
// (a reader that went away), count as the window being closed.
class pipe_front_end : public front_end {
 public:
  pipe_front_end(int input_descriptor, std::FILE* screen_output, std::FILE* message_output);
  pipe_front_end(const pipe_front_end&) = delete;
  pipe_front_end& operator=(const pipe_front_end&) = delete;

  void screen_changed(const text_screen&) override {}
  std::string poll_key(const text_screen& screen) override;
  // poll_key itself waits for the next key.
  void wait_for_input(const text_screen&) override {}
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
  // Reads the next block of the input, waiting for it; false at its end or on
  // a close signal.
  bool read_block();
  // A box's title and text on the message stream, with no control byte of
  // theirs, the whole text however long; then the keys that answer it, if any.
  void show_box(std::string_view title, std::string_view text, std::string_view answers = {});
  // Writes all of the text; a failure closes the window.
  void write(std::FILE* stream, std::string_view text);

  int input_;
  std::FILE* screen_output_;
  std::FILE* message_output_;
  key_stream keys_;
  bool closed_ = false;
};

}  // namespace platform
