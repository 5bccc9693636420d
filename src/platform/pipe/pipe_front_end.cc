#include "platform/pipe/pipe_front_end.h"

#include <poll.h>

#include <cerrno>
#include <optional>

#include "platform/keys/keys.h"
#include "platform/process/close_signals.h"
#include "platform/screen/box_text.h"
#include "platform/screen/message_box.h"
#include "platform/screen/screen_text.h"
#include "platform/screen/utf8.h"

namespace platform {

pipe_front_end::pipe_front_end(int input_descriptor, std::FILE* screen_output,
                               std::FILE* message_output)
    : input_(input_descriptor),
      screen_output_(screen_output),
      message_output_(message_output),
      // Bytes as a script types them, with no timing to tell a lone ESC from
      // the start of a sequence; CR LF ends a line as CR or LF alone does.
      keys_(key_decoder_options{key_characters::bytes, false, true}) {}

std::string pipe_front_end::poll_key(const text_screen&) {
  return read_key();
}

void pipe_front_end::wait_for_new_key(const text_screen&) {
  read_key();
}

bool pipe_front_end::ask_continue(const text_screen&, std::string_view title,
                                  std::string_view text) {
  show_box(title, text, utf8_of(yes_no_hint));
  while (!closed_) {
    const std::string key = read_key();
    if (key == "y" || key == "Y" || key == key_enter) return true;
    if (key == "n" || key == "N") return false;
  }
  return false;
}

void pipe_front_end::show_critical(const text_screen&, std::string_view title,
                                   std::string_view text) {
  show_box(title, text);
}

bool pipe_front_end::window_closed() {
  return closed_ || close_requested();
}

void pipe_front_end::finish(const text_screen& screen) {
  std::string text;
  for (int row = 1; row <= screen_rows; ++row) text += displayable_row(screen, row) + "\n";
  write(screen_output_, text);
}

std::string pipe_front_end::read_key() {
  while (!closed_) {
    if (const std::optional<std::string> input = keys_.next_input()) {
      if (!input->empty()) return *input;  // an input that answers nothing is no key here
    } else if (!read_block()) {
      closed_ = true;
    }
  }
  return {};
}

bool pipe_front_end::read_block() {
  while (!close_requested()) {
    // Input or a close signal, whichever comes first: a signal between the
    // flag test and a plain read would leave the read blocked.
    pollfd waits[2] = {{input_, POLLIN, 0}, {close_signal_descriptor(), POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (waits[1].revents != 0) continue;
    switch (keys_.read_from(input_)) {
      case key_stream::read_outcome::bytes:
        return true;
      case key_stream::read_outcome::nothing_yet:
        continue;
      case key_stream::read_outcome::end:
        return false;
    }
  }
  return false;
}

void pipe_front_end::show_box(std::string_view title, std::string_view text,
                              std::string_view answers) {
  std::string box = box_text_utf8(title) + "\n" + box_text_utf8(text) + "\n";
  if (!answers.empty()) box += std::string(answers) + "\n";
  write(message_output_, box);
}

void pipe_front_end::write(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) != 0 || !written) closed_ = true;
}

}  // namespace platform
