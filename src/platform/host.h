#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/front_end.h"
#include "platform/process/program_exit.h"
#include "platform/screen/text_screen.h"

namespace platform {

// Everything the converter may ask of the platform: the text screen, the
// keyboard, files and the process. A failing file operation shows the error
// box at once; after Yes it returns false (it had no effect) and the caller
// skips the rest of its step; after No the program ends.
class host {
 public:
  // Files on the POSIX file system, or on the one given (which outlives the host).
  host(front_end& front, std::string argument_text);
  host(front_end& front, std::string argument_text, file_system& files);
  host(const host&) = delete;
  host& operator=(const host&) = delete;
  ~host();

  // Text screen.
  void clear_screen();
  void place_cursor(int row, int column);
  // Prints the texts one after another, the last one with or without a line break.
  void print_text(std::initializer_list<std::string_view> texts, bool line_break);
  void print_line(std::initializer_list<std::string_view> texts) { print_text(texts, true); }
  void tab_to_column(int column);
  int cursor_row();
  void set_colour(int foreground);

  // Keyboard: the oldest waiting key, "" when none waits. With none waiting it
  // first sleeps until a key, a resize or a close can have come, rather than
  // let the converter's polling loops spin; a key that waits returns at once.
  std::string poll_key();

  // Files.
  bool open_for_reading(const std::string& path, file_handle& handle);
  bool open_for_update(const std::string& path, file_handle& handle);
  bool read_at(file_handle handle, int64_t offset, std::span<uint8_t> buffer);
  // A read that shows no box and marks no failure, into a spare buffer (which
  // may hold part of the file after a failure). The caller reads again
  // through read_at where a failure must be reported.
  bool read_into_spare(file_handle handle, int64_t offset, std::span<uint8_t> buffer);
  bool write_at(file_handle handle, int64_t offset, std::span<const uint8_t> bytes);
  bool file_length(file_handle handle, int64_t& length);
  bool zero_fill(file_handle handle, int64_t length);
  // A handle that is not open is left alone. False when the close failed;
  // the file is closed all the same.
  bool close_file(file_handle handle);
  // True when the handle names a file that was opened and no operation on
  // it has failed since.
  bool file_without_failure(file_handle handle) const;
  // How an error box names the operation on the path.
  std::string file_place(std::string_view operation, const std::string& path) const;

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
  // Also remembers that the file met a failure.
  bool report(const std::optional<file_failure>& failure, file_handle handle);

  std::unique_ptr<file_system> own_files_;
  front_end& front_;
  text_screen screen_;
  file_system& files_;
  std::set<file_handle> failed_files_;
  std::string argument_text_;
};

}  // namespace platform
