#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/program_exit.h"
#include "platform/text_screen.h"

namespace platform {

// Everything the converter may ask of the platform: the text screen, the
// keyboard, files and the process. A failing file operation shows the error
// box at once; after Yes it returns false (it had no effect) and the caller
// skips the rest of its step; after No the program ends.
class host {
 public:
  host(front_end& front, std::string argument_text);

  // Text screen.
  void clear_screen();
  void place_cursor(int row, int column);
  // Prints the texts one after another, the last one with or without a line break.
  void print_text(std::initializer_list<std::string_view> texts, bool line_break);
  void print_line(std::initializer_list<std::string_view> texts) { print_text(texts, true); }
  void tab_to_column(int column);
  int cursor_row();
  void set_colour(int foreground);

  // Keyboard: never waits; "" when no key waits.
  std::string poll_key();

  // Files.
  bool open_for_reading(const std::string& path, file_handle& handle);
  bool open_for_update(const std::string& path, file_handle& handle);
  bool read_at(file_handle handle, int64_t offset, std::span<uint8_t> buffer);
  bool write_at(file_handle handle, int64_t offset, std::span<const uint8_t> bytes);
  bool file_length(file_handle handle, int64_t& length);
  bool zero_fill(file_handle handle, int64_t length);
  void close_file(file_handle handle);

  // Process.
  const std::string& argument_text() const { return argument_text_; }
  [[noreturn]] void end_program();
  // A failure the converter found itself (error 5 for a value with no byte
  // form, say), shown like a failed operation's. Returns after Yes.
  void report_error(error_number number, std::string_view place);
  // True when both paths name one existing file (also through links).
  bool same_file(const std::string& first, const std::string& second) const;

  // Leaves the run for good, files closed (also used for closing the window).
  [[noreturn]] void exit_now(end_reason reason);
  const text_screen& screen() const { return screen_; }

 private:
  // Each operation is one step: a closed window ends the program before it.
  void begin_step();
  void screen_changed();
  bool report(const std::optional<file_failure>& failure);

  front_end& front_;
  text_screen screen_;
  file_table files_;
  std::string argument_text_;
};

}  // namespace platform
