/*
 * Reads keys from a descriptor one byte at a time and writes boxes and the final screen to stdio
 * streams. read_key decodes Enter and the four cursor sequences on top of read_byte. read_byte
 * keeps one byte of push-back in pushed_back_ for a byte that was read too far. The end of the
 * input, a read error or a close signal makes read_byte give -1, which read_key turns into an
 * empty key and sets closed_.
 */
#include "platform/pipe_front_end.h"

#include <unistd.h>

#include <cerrno>

#include "platform/close_signals.h"
#include "platform/keys.h"
#include "platform/screen_text.h"

namespace platform {

pipe_front_end::pipe_front_end(int input_descriptor, std::FILE* screen_output,
                               std::FILE* message_output)
    : input_(input_descriptor), screen_output_(screen_output), message_output_(message_output) {}

std::string pipe_front_end::poll_key(const text_screen&) {
  return read_key();
}

void pipe_front_end::wait_for_new_key(const text_screen&) {
  read_key();
}

bool pipe_front_end::ask_continue(const text_screen&, std::string_view title,
                                  std::string_view text) {
  std::fprintf(message_output_, "%.*s\n%.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(message_output_);
  while (true) {
    const std::string key = read_key();
    // An empty key means the end of the input or a close signal, so no answer can come; any other
    // key is ignored and the loop waits again.
    if (key.empty()) return false;
    if (key == "y" || key == "Y" || key == key_enter) return true;
    if (key == "n" || key == "N") return false;
  }
}

void pipe_front_end::show_critical(const text_screen&, std::string_view title,
                                   std::string_view text) {
  std::fprintf(message_output_, "%.*s\n%.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(message_output_);
}

bool pipe_front_end::window_closed() {
  return closed_ || close_requested();
}

void pipe_front_end::finish(const text_screen& screen) {
  // Rows count from 1 here; each is written as one line, and the stream is flushed once after all
  // of them.
  for (int row = 1; row <= screen_rows; ++row) {
    const std::string shown = displayable_row(screen, row);
    std::fprintf(screen_output_, "%s\n", shown.c_str());
  }
  std::fflush(screen_output_);
}

std::string pipe_front_end::read_key() {
  const int byte = read_byte();
  if (byte < 0) {
    closed_ = true;
    return {};
  }
  // CR and LF are each one Enter, so CR LF gives two.
  if (byte == '\r' || byte == '\n') return key_enter;
  if (byte == 0x1B) {
    const int second = read_byte();
    if (second == '[' || second == 'O') {
      const int third = read_byte();
      switch (third) {
        case 'A':
          return key_up;
        case 'B':
          return key_down;
        case 'C':
          return key_right;
        case 'D':
          return key_left;
        default:
          // A byte after ESC [ or ESC O that names no cursor key is kept for the next call, and
          // ESC comes back as a key of its own; a -1 here leaves the push-back empty.
          unread_byte(third);
      }
    } else {
      unread_byte(second);
    }
  }
  return std::string(1, static_cast<char>(byte));
}

int pipe_front_end::read_byte() {
  // At most one byte waits here: read_key pushes back at most once per call, and the next
  // read_byte takes it first.
  if (pushed_back_ >= 0) {
    const int byte = pushed_back_;
    pushed_back_ = -1;
    return byte;
  }
  unsigned char byte = 0;
  while (true) {
    // Tested before every read, and again after EINTR, so a close signal that interrupts the read
    // ends it.
    if (close_requested()) return -1;
    const ssize_t got = ::read(input_, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes, which is the end of the input, or an error other than EINTR.
    return -1;
  }
}

}  // namespace platform
