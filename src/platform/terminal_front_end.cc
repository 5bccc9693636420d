#include "platform/terminal_front_end.h"

#include <langinfo.h>
#include <poll.h>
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

#include "platform/box_text.h"
#include "platform/close_signals.h"
#include "platform/cp437.h"
#include "platform/curses_wide.h"
#include "platform/enlarge_message.h"
#include "platform/escape_sequence.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/resize_signal.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_restore.h"

namespace platform {
namespace {

using steady = std::chrono::steady_clock;
// About 60 pictures a second are plenty; printing must not wait for the terminal.
constexpr auto refresh_interval = std::chrono::milliseconds(16);
constexpr int escape_delay_ms = 25;

constexpr int escape_byte = 0x1B;

SCREEN* active_terminal = nullptr;

// In the box, a character of a file name shows as itself only where it takes one column.
bool one_column_wide(char32_t character) {
  return wcwidth(static_cast<wchar_t>(character)) == 1;
}
// Without a UTF-8 locale the bytes of a name have no known meaning: glyphs for all.
bool no_character_fits(char32_t) {
  return false;
}

// The input gave out: the terminal hung up, or its descriptor is no good.
bool input_gone(int descriptor) {
  pollfd input{descriptor, POLLIN, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// One input as curses gives it: ERR (none), OK and a character, or KEY_CODE_YES and a key code.
struct curses_input {
  int result = ERR;
  int code = 0;
};

// One input read whole: a key (empty for one that gives none) or a new size.
struct terminal_input {
  bool resize = false;
  std::string key;
};

class terminal_front_end final : public front_end {
 public:
  terminal_front_end(SCREEN* terminal, int input, bool unicode, colour_mode colours,
                     std::string mouse_report_start)
      : terminal_(terminal),
        input_(input),
        unicode_(unicode),
        colours_(colours),
        mouse_report_start_(std::move(mouse_report_start)) {}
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
    if (keys_.waiting() == 0) {
      show_if_changed(screen);  // the caller waits for a key: let it see what it waits on
    } else {
      show_if_due(screen);
    }
    return keys_.take();
  }

  void wait_for_input(const text_screen& screen) override {
    if (finished_) return;
    clear_resize_signal();  // a resize from now on wakes the sleep; one before shows as an input
    read_keys(screen);
    if (keys_.waiting() > 0 || window_closed()) return;
    show_if_changed(screen);
    sleep_until_input();
  }

  void wait_for_new_key(const text_screen& screen) override {
    if (finished_) return;
    keys_.discard_all();
    pending_.reset();
    flushinp();  // typed before the prompt showed: not an answer to it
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
  // One input, waiting up to wait_ms for it; first the one put back, if any.
  // ERR also comes at once, again and again, from a terminal that is gone.
  curses_input read_input(int wait_ms) {
    if (pending_) {
      const curses_input input = *pending_;
      pending_.reset();
      return input;
    }
    if (input_gone_) return {};
    wtimeout(stdscr, wait_ms);
    wint_t code = 0;
    const int result = wget_wch(stdscr, &code);
    if (result == ERR && input_gone(input_)) input_gone_ = true;
    return {result, static_cast<int>(code)};
  }

  // The next input read whole, waiting up to wait_ms for its start; nullopt when none came.
  std::optional<terminal_input> next_input(int wait_ms) {
    const curses_input input = read_input(wait_ms);
    if (input.result == ERR) return std::nullopt;
    if (is_resize(input.result, input.code)) return terminal_input{true, {}};
    if (input.result == KEY_CODE_YES && input.code == KEY_MOUSE) {
      // Curses knows how a mouse report starts, but leaves the rest of it
      // unread while the program asks for no mouse events.
      read_sequence(mouse_report_start_);
      return terminal_input{false, {}};
    }
    if (input.result == OK && input.code == escape_byte) {
      return terminal_input{false, after_escape()};
    }
    return terminal_input{false, key_for(input.result, input.code)};
  }

  // Curses handed out an ESC because it knew no key that starts so: the
  // sequence, if one follows, is read here whole, so that its digits answer nothing.
  std::string after_escape() {
    const escape_reading reading = read_sequence({});
    if (reading.sequence) return reading.key;
    if (!pending_ || is_resize(pending_->result, pending_->code)) return "\x1b";  // Escape alone
    // Alt with a key arrives as an ESC and the key at once: the key, read
    // whole, gives nothing the converter takes.
    next_input(0);
    return {};
  }

  // Reads the rest of an escape sequence whose first bytes after the ESC
  // curses took already (`taken`); an input read past its end is put back.
  escape_reading read_sequence(std::string_view taken) {
    // Curses waited for the byte after a lone ESC already; the rest of a
    // sequence may arrive in pieces.
    int wait_ms = taken.empty() ? 0 : escape_delay_ms;
    const escape_reading reading = read_escape_sequence([&]() -> int {
      if (!taken.empty()) {
        const int byte = static_cast<unsigned char>(taken.front());
        taken.remove_prefix(1);
        return byte;
      }
      const curses_input input = read_input(wait_ms);
      wait_ms = escape_delay_ms;
      if (input.result == OK) return input.code;
      if (input.result != ERR) pending_ = input;  // a key or a resize of its own
      return -1;
    });
    if (reading.left_over >= 0) pending_ = curses_input{OK, reading.left_over};
    return reading;
  }

  message_box box_for(std::string_view title, std::string_view text,
                      std::u32string_view hint) const {
    const auto fits = unicode_ ? one_column_wide : no_character_fits;
    return make_box(box_glyphs(title, fits), box_glyphs(text, fits), hint);
  }

  // Everything the terminal has into the key buffer, waiting for nothing.
  void read_keys(const text_screen& screen) {
    while (const std::optional<terminal_input> input = next_input(0)) {
      if (input->resize) {
        resized(screen);
        continue;
      }
      if (too_small()) continue;  // typed blind: the user sees only the request to enlarge
      if (!input->key.empty()) keys_.type(input->key);
    }
  }

  // Sleeps until the terminal has input, the size changed or a close signal came.
  void sleep_until_input() const {
    pollfd waits[3] = {{input_, POLLIN, 0},
                       {resize_signal_descriptor(), POLLIN, 0},
                       {close_signal_descriptor(), POLLIN, 0}};
    poll(waits, 3, -1);
  }

  // The next input (a key that gives nothing included), redrawing on resizes;
  // nullopt when the window was closed first.
  std::optional<std::string> next_key(const text_screen& screen) {
    while (!window_closed()) {
      clear_resize_signal();
      const std::optional<terminal_input> input = next_input(0);
      if (!input) {
        sleep_until_input();
        continue;
      }
      if (input->resize) {
        resized(screen);
        continue;
      }
      if (too_small()) continue;
      return input->key;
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

  void resized(const text_screen& screen) {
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
  bool input_gone_ = false;
  // An input read too far, by a sequence that ended before it.
  std::optional<curses_input> pending_;
  bool unicode_;
  colour_mode colours_;
  // What curses takes of a mouse report before it gives KEY_MOUSE, without the ESC.
  std::string mouse_report_start_;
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

// The start of a mouse report as the terminal type describes it ("ESC [ M"
// or "ESC [ <"), without its ESC.
std::string mouse_report_start() {
  const char* start = tigetstr("kmous");
  if (start == nullptr || start == reinterpret_cast<const char*>(-1) || start[0] != escape_byte) {
    return "[M";
  }
  return start + 1;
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
  keypad(stdscr, TRUE);
  // The keypad's Enter in application mode, which not every terminal type describes.
  define_key("\033OM", KEY_ENTER);
  curs_set(0);
  set_escdelay(escape_delay_ms);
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
  return std::make_unique<terminal_front_end>(terminal, fileno(input), unicode, colours,
                                              mouse_report_start());
}

std::unique_ptr<front_end> make_terminal_front_end(std::string& why_not) {
  install_close_signals();  // before ncurses, which takes SIGINT and SIGTERM when nobody has
  return make_terminal_front_end_on(stdout, stdin, nullptr, why_not);
}

}  // namespace platform
