#include "platform/terminal/terminal_front_end.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <wchar.h>

#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys/key_stream.h"
#include "platform/keys/keys.h"
#include "platform/process/close_signals.h"
#include "platform/screen/box_text.h"
#include "platform/screen/cp437.h"
#include "platform/screen/enlarge_message.h"
#include "platform/screen/message_box.h"
#include "platform/terminal/curses_wide.h"
#include "platform/terminal/resize_signal.h"
#include "platform/terminal/screen_picture.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {

using steady = std::chrono::steady_clock;
// About 60 pictures a second are plenty; printing must not wait for the terminal.
constexpr auto refresh_interval = std::chrono::milliseconds(16);
// An ESC with nothing after it for this long is the Escape key itself.
constexpr auto escape_wait = std::chrono::milliseconds(25);

SCREEN* active_terminal = nullptr;

// In the box, a character of a file name shows as itself only where it takes one column.
bool one_column_wide(char32_t character) {
  return wcwidth(static_cast<wchar_t>(character)) == 1;
}
// Without a UTF-8 locale the bytes of a name have no known meaning: glyphs for all.
bool no_character_fits(char32_t) {
  return false;
}

// The terminal's keys as the decoder takes them: Alt with a key comes as an
// ESC and the key together; characters as the locale encodes them.
key_decoder_options terminal_key_options(bool unicode) {
  return {unicode ? key_characters::utf8 : key_characters::ascii, true, false};
}

class terminal_front_end final : public front_end {
 public:
  terminal_front_end(SCREEN* terminal, int input, int output, bool unicode, colour_mode colours)
      : terminal_(terminal),
        input_(input),
        output_(output),
        input_keys_(terminal_key_options(unicode)),
        unicode_(unicode),
        colours_(colours) {}
  terminal_front_end(const terminal_front_end&) = delete;
  terminal_front_end& operator=(const terminal_front_end&) = delete;

  ~terminal_front_end() override {
    end_curses();
    delscreen(terminal_);
    active_terminal = nullptr;
  }

  void screen_changed(const text_screen& screen) override {
    if (!finished_) show_if_due(screen);
  }

  std::string poll_key(const text_screen& screen) override {
    if (finished_) return "";
    read_keys(screen);
    if (keys_.waiting() == 0 && input_keys_.waiting_for_more()) {
      // A lone ESC is the Escape key only after a short wait: not long to block.
      sleep_until_input();
      read_keys(screen);
    }
    if (keys_.waiting() == 0) {
      show_if_changed(screen);  // the caller waits for a key: let it see what it waits on
    } else {
      show_if_due(screen);
    }
    return keys_.take();
  }

  void wait_for_input(const text_screen& screen) override {
    if (finished_) return;
    read_keys(screen);
    if (keys_.waiting() > 0 || window_closed()) return;
    show_if_changed(screen);
    sleep_until_input();
  }

  void wait_for_new_key(const text_screen& screen) override {
    if (finished_) return;
    keys_.discard_all();
    discard_typed_input();  // typed before the prompt showed: not an answer to it
    show_if_changed(screen);
    next_key(screen);
  }

  bool ask_continue(const text_screen& screen, std::string_view title,
                    std::string_view text) override {
    if (finished_) return false;
    bool yes = false;
    run_box(screen, box_for(title, text, yes_no_hint), [&yes](const std::string& key) {
      if (key == key_enter || key == "y" || key == "Y") {
        yes = true;
        return true;
      }
      return key == "n" || key == "N";
    });
    return yes;
  }

  void show_critical(const text_screen& screen, std::string_view title,
                     std::string_view text) override {
    if (finished_) return;
    run_box(screen, box_for(title, text, U"Enter = OK"), [](const std::string&) { return true; });
  }

  // A terminal that went away without a SIGHUP closes the window too.
  bool window_closed() override { return close_requested() || input_gone_; }

  void finish(const text_screen& screen) override {
    if (finished_) return;
    show_if_changed(screen);  // stays visible on terminals without an alternate screen
    finished_ = true;
    end_curses();
  }

 private:
  // The next input decoded from what the terminal sent, without waiting;
  // nullopt when none is complete. A lone ESC that waited long enough is one.
  std::optional<std::string> next_input() {
    for (;;) {
      if (std::optional<std::string> input = input_keys_.next_input()) return input;
      if (!read_arrived()) break;
    }
    if (input_keys_.waiting_for_more() && escape_wait_left() == 0) {
      input_keys_.time_out();
      return input_keys_.next_input();
    }
    return std::nullopt;
  }

  // One block of what the terminal sent, if anything came; false when nothing
  // did. The end of the input, or an error on it, means the terminal is gone.
  bool read_arrived() {
    if (input_gone_) return false;
    pollfd input{input_, POLLIN, 0};
    if (poll(&input, 1, 0) != 1) return false;
    if ((input.revents & POLLNVAL) != 0) {
      input_gone_ = true;
      return false;
    }
    switch (input_keys_.read_from(input_)) {
      case key_stream::read_outcome::bytes:
        last_arrival_ = steady::now();
        return true;
      case key_stream::read_outcome::nothing_yet:
        return false;
      case key_stream::read_outcome::end:
        input_gone_ = true;
        return false;
    }
    return false;
  }

  // Milliseconds until a waiting ESC counts as the Escape key; 0 when it does.
  int escape_wait_left() const {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(last_arrival_ + escape_wait - steady::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }

  // Everything the terminal sent so far goes unanswered, the key in progress too.
  void discard_typed_input() {
    input_keys_.discard();
    while (read_arrived()) input_keys_.discard();
  }

  message_box box_for(std::string_view title, std::string_view text,
                      std::u32string_view hint) const {
    const auto fits = unicode_ ? one_column_wide : no_character_fits;
    return make_box(box_glyphs(title, fits), box_glyphs(text, fits), hint);
  }

  // Everything the terminal has into the key buffer, waiting for nothing. The
  // keys first: until a new size is drawn, they were typed at the old one.
  void read_keys(const text_screen& screen) {
    while (const std::optional<std::string> input = next_input()) {
      if (too_small()) continue;  // typed blind: the user sees only the request to enlarge
      if (!input->empty()) keys_.type(*input);
    }
    follow_resizes(screen);
  }

  // Sleeps until the terminal has input, the size changed or a close signal
  // came; with a lone ESC waiting, only until it counts as the Escape key.
  void sleep_until_input() const {
    if (input_gone_) return;  // the window counts as closed: nothing to wait for
    pollfd waits[3] = {{input_, POLLIN, 0},
                       {resize_signal_descriptor(), POLLIN, 0},
                       {close_signal_descriptor(), POLLIN, 0}};
    poll(waits, 3, input_keys_.waiting_for_more() ? escape_wait_left() : -1);
  }

  // The next input (a key that gives nothing included), redrawing on resizes;
  // nullopt when the window was closed first.
  std::optional<std::string> next_key(const text_screen& screen) {
    while (!window_closed()) {
      const std::optional<std::string> input = next_input();
      if (!input) {
        follow_resizes(screen);
        sleep_until_input();
      } else if (!too_small()) {
        return input;
      }
    }
    return std::nullopt;
  }

  // Shows a box over the screen until answered (answered() returns true) or closed.
  template <typename answer_check>
  void run_box(const text_screen& screen, message_box box, answer_check answered) {
    read_keys(screen);  // keys typed before the box stay the converter's
    box_ = std::move(box);
    show(screen);
    for (std::optional<std::string> key = next_key(screen); key && !answered(*key);
         key = next_key(screen)) {
    }
    box_.reset();
    show(screen);
  }

  // Takes on a size the terminal reported since the last look, and draws anew.
  void follow_resizes(const text_screen& screen) {
    const bool signalled = clear_resize_signal();
    // Without the signal's pipe, the size is looked at every time.
    if (!signalled && resize_signal_descriptor() >= 0) return;
    winsize size{};
    if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (!signalled && size.ws_row == getmaxy(stdscr) && size.ws_col == getmaxx(stdscr)) return;
    resizeterm(size.ws_row, size.ws_col);
    werase(stdscr);  // nothing of the old size may stay behind
    show(screen);
  }

  void show_if_due(const text_screen& screen) {
    if (screen.version() == shown_version_ && shown_once_) return;
    if (steady::now() - last_shown_ >= refresh_interval) show(screen);
  }

  void show_if_changed(const text_screen& screen) {
    if (screen.version() != shown_version_ || !shown_once_) show(screen);
  }

  static bool too_small() {
    return getmaxx(stdscr) < screen_columns || getmaxy(stdscr) < screen_rows;
  }

  void show(const text_screen& screen) {
    if (too_small()) {
      ask_to_enlarge();
    } else {
      draw(screen);
    }
    wnoutrefresh(stdscr);
    doupdate();
    shown_version_ = screen.version();
    shown_once_ = true;
    last_shown_ = steady::now();
  }

  static void ask_to_enlarge() {
    werase(stdscr);
    const std::vector<std::string> lines = enlarge_message_lines(getmaxx(stdscr));
    for (size_t row = 0; row < lines.size() && static_cast<int>(row) < getmaxy(stdscr); ++row) {
      mvwaddnstr(stdscr, static_cast<int>(row), 0, lines[row].c_str(), getmaxx(stdscr));
    }
  }

  void draw(const text_screen& screen) {
    frame cells = frame_of(screen);
    if (box_) overlay_box(cells, *box_);
    for (int row = 0; row < screen_rows; ++row) draw_row(row, cells[static_cast<size_t>(row)]);
  }

  void draw_row(int row, const std::array<shown_cell, screen_columns>& cells) {
    std::array<cchar_t, screen_columns> line{};
    for (size_t column = 0; column < cells.size(); ++column) set_cell(line[column], cells[column]);
    mvwadd_wchnstr(stdscr, row, 0, line.data(), screen_columns);
  }

  void set_cell(cchar_t& target, const shown_cell& item) const {
    // Glyphs only, never a raw control byte to the terminal.
    const wchar_t text[2] = {
        unicode_ ? static_cast<wchar_t>(item.glyph)
                 : static_cast<wchar_t>(static_cast<unsigned char>(ascii_look_alike(item.glyph))),
        L'\0'};
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (colours_ == colour_mode::none) {
      if (item.foreground >= 8) attributes |= A_BOLD;
      if (item.background != 0) attributes |= A_REVERSE;
    } else {
      pair = pair_number(item.foreground, item.background, colours_);
      if (colours_ == colour_mode::eight && item.foreground >= 8) attributes |= A_BOLD;
    }
    setcchar(&target, text, attributes, pair, nullptr);
  }

  SCREEN* terminal_;
  int input_;
  int output_;
  bool input_gone_ = false;
  // The terminal's bytes, read here rather than by curses, whose own timer
  // would cut a key whose bytes arrive apart.
  key_stream input_keys_;
  steady::time_point last_arrival_{};
  bool unicode_;
  colour_mode colours_;
  key_queue keys_;
  std::optional<message_box> box_;
  uint64_t shown_version_ = 0;
  bool shown_once_ = false;
  steady::time_point last_shown_{};
  bool finished_ = false;
};

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  std::string name;
  for (const char* p = codeset; *p != '\0'; ++p) {
    if (*p != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return name == "utf8";
}

std::string shown_type(const char* terminal_type) {
  const char* type_name = terminal_type != nullptr ? terminal_type : std::getenv("TERM");
  return type_name != nullptr ? type_name : "(unset)";
}

bool can_place_cursor() {
  const char* move_cursor = tigetstr("cup");
  return move_cursor != nullptr && move_cursor != reinterpret_cast<const char*>(-1);
}

// Curses on the given streams, or nullptr and why not.
SCREEN* open_terminal(std::FILE* output, std::FILE* input, const char* terminal_type,
                      std::string& why_not) {
  // The size from the terminal itself, also after a resize: LINES and COLUMNS in the
  // environment must not pin it (use_env(FALSE) would pin it to terminfo's 80 x 24).
  use_env(TRUE);
  use_tioctl(TRUE);
  SCREEN* terminal = newterm(terminal_type, output, input);
  if (terminal == nullptr) {
    why_not = "terminal type \"" + shown_type(terminal_type) + "\" is unknown or unusable";
    return nullptr;
  }
  if (!can_place_cursor()) {
    endwin();
    delscreen(terminal);
    why_not = "terminal type \"" + shown_type(terminal_type) + "\" cannot place the cursor";
    return nullptr;
  }
  return terminal;
}

// No output flow control: after a Ctrl+S a write to the terminal would block,
// and with it the program, a close signal included, until a Ctrl+Q.
void stop_output_flow_control(int input) {
  termios modes{};
  if (tcgetattr(input, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  tcsetattr(input, TCSANOW, &modes);
  def_prog_mode();  // so that curses, when it sets its modes again, keeps this one
}

void set_up_modes(int input) {
  cbreak();  // Ctrl+C stays a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // The keypad in application mode (the program reads the keys itself, curses
  // only sends the switch), and a refresh that never stops half-way for keys
  // waiting to be read.
  keypad(stdscr, TRUE);
  typeahead(-1);
  curs_set(0);
  stop_output_flow_control(input);
}

}  // namespace

std::unique_ptr<front_end> make_terminal_front_end_on(std::FILE* output, std::FILE* input,
                                                      const char* terminal_type,
                                                      std::string& why_not) {
  if (active_terminal != nullptr) {
    why_not = "the terminal is already in use";
    return nullptr;
  }
  // Only the character set: numbers keep their decimal point whatever the locale.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous_locale = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  const bool unicode = locale_is_utf8();

  // Before newterm, which sets modes of its own already.
  prepare_curses_session(fileno(output), fileno(input));
  SCREEN* terminal = open_terminal(output, input, terminal_type, why_not);
  if (terminal == nullptr) {
    cancel_curses_session();
    std::setlocale(LC_CTYPE, previous_locale.c_str());
    return nullptr;
  }
  guard_curses_session();  // the terminal type is known now
  set_up_modes(fileno(input));
  watch_resizes();  // after newterm, which installs curses' own handler
  const colour_mode colours = set_up_colours();
  active_terminal = terminal;
  return std::make_unique<terminal_front_end>(terminal, fileno(input), fileno(output), unicode,
                                              colours);
}

std::unique_ptr<front_end> make_terminal_front_end(std::string& why_not) {
  install_close_signals();  // before ncurses, which takes SIGINT and SIGTERM when nobody has
  return make_terminal_front_end_on(stdout, stdin, nullptr, why_not);
}

}  // namespace platform
