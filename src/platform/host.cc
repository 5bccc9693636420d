/*
 * Connects the converter to a front end and a file system. Every public operation first calls
 * begin_step, which ends the run if the window was closed. Each file operation passes its optional
 * failure to report, which shows the error box. After Yes, report returns false. After No, or
 * after the window closed during the box, it calls exit_now, which closes all files and throws
 * program_exit. failed_files_ keeps the handles whose operations failed, so that
 * file_without_failure can answer.
 */
#include "platform/host.h"

#include <utility>

#include "platform/files/files.h"
#include "platform/process/program_exit.h"
#include "platform/screen/box_text.h"

namespace platform {

// own_files_ is declared before files_, so the file_table exists by the time files_ binds to it.
host::host(front_end& front, std::string argument_text)
    : own_files_(std::make_unique<file_table>()),
      front_(front),
      files_(*own_files_),
      argument_text_(std::move(argument_text)) {}

// own_files_ stays null here, and every file operation goes to the caller's file system.
host::host(front_end& front, std::string argument_text, file_system& files)
    : front_(front), files_(files), argument_text_(std::move(argument_text)) {}

host::~host() {
  files_.close_all();
}

void host::clear_screen() {
  begin_step();
  screen_.clear_screen();
  // Only changes that alter text notify the front end; cursor moves and colour changes show with
  // the next print.
  screen_changed();
}

void host::place_cursor(int row, int column) {
  begin_step();
  screen_.place_cursor(row, column);
}

void host::print_text(std::initializer_list<std::string_view> texts, bool line_break) {
  begin_step();
  for (std::string_view text : texts) screen_.print_item(text);
  if (line_break) screen_.line_break();
  screen_changed();
}

void host::tab_to_column(int column) {
  begin_step();
  screen_.tab_to_column(column);
  screen_changed();
}

int host::cursor_row() {
  begin_step();
  return screen_.cursor_row();
}

void host::set_colour(int foreground) {
  begin_step();
  screen_.set_colour(foreground);
}

std::string host::poll_key() {
  begin_step();
  // The converter polls only until a key comes: it may as well sleep until one can have come.
  front_.wait_for_input(screen_);
  std::string key = front_.poll_key(screen_);
  // The window is checked after the poll, so a key read as the window closes is dropped.
  if (front_.window_closed()) exit_now(end_reason::window_closed);
  return key;
}

bool host::open_for_reading(const std::string& path, file_handle& handle) {
  begin_step();
  return report(files_.open_for_reading(path, handle));
}

bool host::open_for_update(const std::string& path, file_handle& handle) {
  begin_step();
  return report(files_.open_for_update(path, handle));
}

bool host::read_at(file_handle handle, int64_t offset, std::span<uint8_t> buffer) {
  begin_step();
  return report(files_.read_at(handle, offset, buffer), handle);
}

bool host::read_into_spare(file_handle handle, int64_t offset, std::span<uint8_t> buffer) {
  begin_step();
  // No report is made and no handle is marked; an empty optional means the read went through.
  return !files_.read_into_spare(handle, offset, buffer);
}

bool host::write_at(file_handle handle, int64_t offset, std::span<const uint8_t> bytes) {
  begin_step();
  return report(files_.write_at(handle, offset, bytes), handle);
}

bool host::file_length(file_handle handle, int64_t& length) {
  begin_step();
  return report(files_.file_length(handle, length), handle);
}

bool host::zero_fill(file_handle handle, int64_t length) {
  begin_step();
  return report(files_.zero_fill(handle, length), handle);
}

bool host::close_file(file_handle handle) {
  begin_step();
  return report(files_.close_file(handle), handle);
}

bool host::file_without_failure(file_handle handle) const {
  // no_file never counts. A failed open marks nothing, because it is reported without a handle.
  return handle != no_file && !failed_files_.contains(handle);
}

std::string host::file_place(std::string_view operation, const std::string& path) const {
  return files_.place(operation, path);
}

void host::end_program() {
  // Files are closed before the prompt, so everything is written out while the program waits for a
  // key.
  files_.close_all();
  screen_.write_bottom_row("Press any key to continue");
  screen_changed();
  front_.wait_for_new_key(screen_);
  exit_now(front_.window_closed() ? end_reason::window_closed : end_reason::prompt_answered);
}

void host::report_error(error_number number, std::string_view place) {
  // The failure is reported without a handle, so no file is marked, and the call returns once Yes
  // is answered.
  report(file_failure{number, std::string(place)});
}

bool host::same_file(const std::string& first, const std::string& second) const {
  return files_.same_file(first, second);
}

void host::exit_now(end_reason reason) {
  files_.close_all();
  // The exception carries the reason out of the converter to whoever catches program_exit.
  throw program_exit{reason};
}

void host::begin_step() {
  if (front_.window_closed()) exit_now(end_reason::window_closed);
}

void host::screen_changed() {
  front_.screen_changed(screen_);
}

bool host::report(const std::optional<file_failure>& failure, file_handle handle) {
  // The handle is marked even when the answer is Yes, so file_without_failure is false from then
  // on.
  if (failure) failed_files_.insert(handle);
  return report(failure);
}

bool host::report(const std::optional<file_failure>& failure) {
  if (!failure) return true;
  const int number = static_cast<int>(failure->number);
  // Error 53, for instance, gives the title "Unhandled Error #53".
  const std::string title = "Unhandled Error #" + std::to_string(number);
  // The place is one line, however many line breaks the path in it holds.
  const std::string text =
      one_box_line(failure->place) + "\n" + error_message(failure->number) + "\n\nContinue?";
  const bool go_on = front_.ask_continue(screen_, title, text);
  // A window closed during the box ends the run as window_closed, whatever was answered.
  if (front_.window_closed()) exit_now(end_reason::window_closed);
  if (!go_on) exit_now(end_reason::error_declined);
  return false;
}

}  // namespace platform
