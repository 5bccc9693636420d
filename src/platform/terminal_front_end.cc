#include "platform/terminal_front_end.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/close_signals.h"
#include "platform/cp437.h"
#include "platform/keys.h"

// Functions rather than macros: curses' macros (timeout, erase, clear) clash with C++ names.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {
namespace {

using steady = std::chrono::steady_clock;
// About 60 pictures a second are plenty; printing must not wait for the terminal.
constexpr auto refresh_interval = std::chrono::milliseconds(16);
// A poll that finds no key waits this long for one, so a polling loop does not burn the CPU.
constexpr int poll_wait_ms = 10;
// Waits for an answer look at the close flag this often.
constexpr int answer_wait_ms = 100;
constexpr int escape_delay_ms = 25;

constexpr uint8_t escape_byte = 0x1B;

using frame = std::array<std::array<cell, screen_columns>, screen_rows>;

enum class colour_mode { none, eight, sixteen };

// VGA's order of the dark colours in curses' numbers.
constexpr std::array<short, 8> vga_to_curses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

short curses_colour(int vga, int colour_count) {
  const short dark = vga_to_curses[static_cast<size_t>(vga & 7)];
  return (vga & 8) != 0 && colour_count >= 16 ? static_cast<short>(dark + 8) : dark;
}

// Numbered so that light grey on black, the normal text, is pair 0: curses'
// own white on black, which needs no init_pair.
short pair_number(int foreground, int background, colour_mode mode) {
  if (mode == colour_mode::sixteen)
    return static_cast<short>((background & 15) * 16 + ((foreground & 15) ^ 7));
  return static_cast<short>((background & 7) * 8 + ((foreground & 7) ^ 7));
}

// ---- Restoring the terminal on every way out -----------------------------

volatile std::sig_atomic_t curses_active = 0;
SCREEN* active_terminal = nullptr;
int restore_output = -1;
int restore_input = -1;
termios shell_modes{};
bool have_shell_modes = false;
// What endwin would send, prepared beforehand for the crash path, which may
// only use async-signal-safe calls.
std::array<char, 256> leave_sequence{};
size_t leave_length = 0;

constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, crash_signals.size()> previous_crash_actions{};
std::terminate_handler previous_terminate = nullptr;

void end_curses() {
  if (curses_active == 0) return;
  curses_active = 0;
  endwin();
}

extern "C" void restore_at_exit() {
  end_curses();
}

void restore_on_terminate() {
  end_curses();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

extern "C" void on_crash_signal(int number, siginfo_t* info, void* context) {
  if (curses_active != 0) {
    curses_active = 0;
    if (leave_length > 0) {
      [[maybe_unused]] const ssize_t written =
          write(restore_output, leave_sequence.data(), leave_length);
    }
    if (have_shell_modes) tcsetattr(restore_input, TCSANOW, &shell_modes);
  }
  // Then whatever handled the signal before (a sanitizer, say), or the default action.
  for (size_t i = 0; i < crash_signals.size(); ++i) {
    if (crash_signals[i] != number) continue;
    const struct sigaction& previous = previous_crash_actions[i];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(number, info, context);
      return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(number);
      return;
    }
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
}

// A terminfo string without its padding ("$<5>"), appended to the leave sequence.
void add_leave_string(const char* capability) {
  const char* text = tigetstr(capability);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (leave_length < leave_sequence.size()) leave_sequence[leave_length++] = *p;
  }
}

void install_restorers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_at_exit);
  previous_terminate = std::set_terminate(restore_on_terminate);
  for (size_t i = 0; i < crash_signals.size(); ++i) {
    struct sigaction action {};
    action.sa_sigaction = on_crash_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(crash_signals[i], &action, &previous_crash_actions[i]);
  }
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  std::string name;
  for (const char* p = codeset; *p != '\0'; ++p) {
    if (*p != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return name == "utf8";
}

// ---- Keys -----------------------------------------------------------------

std::string scan_code(int code) {
  return std::string(1, '\0') + static_cast<char>(code);
}

// The key as the converter wants it, or "" for a key that gives nothing.
std::string key_for(int result, wint_t code) {
  if (result == KEY_CODE_YES) {
    switch (code) {
      case KEY_UP:
      case KEY_SR:
        return key_up;
      case KEY_DOWN:
      case KEY_SF:
        return key_down;
      case KEY_LEFT:
      case KEY_SLEFT:
        return key_left;
      case KEY_RIGHT:
      case KEY_SRIGHT:
        return key_right;
      case KEY_ENTER:
        return key_enter;
      case KEY_BACKSPACE:
        return "\b";
      case KEY_HOME:
        return scan_code(71);
      case KEY_PPAGE:
        return scan_code(73);
      case KEY_END:
        return scan_code(79);
      case KEY_NPAGE:
        return scan_code(81);
      case KEY_IC:
        return scan_code(82);
      case KEY_DC:
        return scan_code(83);
      default:
        if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10))) {
          return scan_code(59 + static_cast<int>(code - KEY_F(1)));
        }
        return "";
    }
  }
  if (code == '\r' || code == '\n') return key_enter;
  if (code == 0x7F) return "\b";  // what most terminals send for Backspace
  if (code == 0) return "";       // a lone zero byte would read as a scan-code prefix
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (const auto byte = cp437_byte_for(static_cast<char32_t>(code))) {
    return std::string(1, static_cast<char>(*byte));
  }
  return "";
}

bool is_resize(int result, wint_t code) {
  return result == KEY_CODE_YES && code == KEY_RESIZE;
}

bool is_enter(int result, wint_t code) {
  return (result == KEY_CODE_YES && code == KEY_ENTER) ||
         (result == OK && (code == '\r' || code == '\n'));
}

// ---- Message boxes --------------------------------------------------------

struct message_box {
  std::string title;
  std::vector<std::string> lines;
  std::string hint;
};

constexpr size_t box_text_width = screen_columns - 6;  // border and one blank each side
constexpr size_t box_most_lines = screen_rows - 5;
constexpr uint8_t box_foreground = 15;
constexpr uint8_t box_background = 1;
constexpr uint8_t box_title_foreground = 14;

message_box make_box(std::string_view title, std::string_view text, std::string_view hint) {
  message_box box{std::string(title.substr(0, box_text_width - 2)), {}, std::string(hint)};
  size_t start = 0;
  while (start < text.size() && box.lines.size() < box_most_lines) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    do {
      box.lines.emplace_back(line.substr(0, box_text_width));
      line.remove_prefix(std::min(line.size(), box_text_width));
    } while (!line.empty() && box.lines.size() < box_most_lines);
    start = end + 1;
  }
  return box;
}

void overlay_box(frame& cells, const message_box& box) {
  size_t width = std::max(box.hint.size(), box.title.size() + 2);
  for (const std::string& line : box.lines) width = std::max(width, line.size());
  const int box_width = static_cast<int>(width) + 4;
  const int box_height = static_cast<int>(box.lines.size()) + 5;
  const int top = (screen_rows - box_height) / 2;
  const int left = (screen_columns - box_width) / 2;
  auto put = [&](int row, int column, uint8_t character, uint8_t foreground = box_foreground) {
    cells[static_cast<size_t>(top + row)][static_cast<size_t>(left + column)] =
        cell{character, foreground, box_background};
  };
  auto put_text = [&](int row, int column, std::string_view text, uint8_t foreground) {
    for (size_t i = 0; i < text.size(); ++i) {
      put(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), foreground);
    }
  };
  for (int row = 0; row < box_height; ++row) {
    const bool edge = row == 0 || row == box_height - 1;
    for (int column = 0; column < box_width; ++column) {
      const bool side = column == 0 || column == box_width - 1;
      uint8_t character = ' ';
      if (edge && side) {
        character = row == 0 ? (column == 0 ? 0xC9 : 0xBB) : (column == 0 ? 0xC8 : 0xBC);
      } else if (edge) {
        character = 0xCD;
      } else if (side) {
        character = 0xBA;
      }
      put(row, column, character);
    }
  }
  put_text(0, 2, " " + box.title + " ", box_title_foreground);
  for (size_t i = 0; i < box.lines.size(); ++i) {
    put_text(2 + static_cast<int>(i), 2, box.lines[i], box_foreground);
  }
  put_text(box_height - 2, 2 + static_cast<int>(width - box.hint.size()) / 2, box.hint,
           box_title_foreground);
}

// ---- The front end --------------------------------------------------------

class terminal_front_end final : public front_end {
 public:
  terminal_front_end(SCREEN* terminal, bool unicode, colour_mode colours)
      : terminal_(terminal), unicode_(unicode), colours_(colours) {}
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
    read_keys(screen, 0);
    if (keys_.waiting() == 0) {
      show_if_changed(screen);  // the caller waits for a key: let it see what it waits on
      read_keys(screen, poll_wait_ms);
    } else {
      show_if_due(screen);
    }
    return keys_.take();
  }

  void wait_for_new_key(const text_screen& screen) override {
    if (finished_) return;
    keys_.discard_all();
    flushinp();  // typed before the prompt showed: not an answer to it
    show_if_changed(screen);
    int result = ERR;
    wint_t code = 0;
    next_key(screen, result, code);
  }

  bool ask_continue(const text_screen& screen, std::string_view title,
                    std::string_view text) override {
    if (finished_) return false;
    bool yes = false;
    run_box(screen, make_box(title, text, "Y / Enter = Yes      N = No"),
            [&yes](int result, wint_t code) {
              if (is_enter(result, code) || (result == OK && (code == 'y' || code == 'Y'))) {
                yes = true;
                return true;
              }
              return result == OK && (code == 'n' || code == 'N');
            });
    return yes;
  }

  void show_critical(const text_screen& screen, std::string_view title,
                     std::string_view text) override {
    if (finished_) return;
    run_box(screen, make_box(title, text, "Enter = OK"), [](int, wint_t) { return true; });
  }

  bool window_closed() override { return close_requested(); }

  void finish(const text_screen& screen) override {
    if (finished_) return;
    show_if_changed(screen);  // stays visible on terminals without an alternate screen
    finished_ = true;
    end_curses();
  }

 private:
  // One input, waiting up to wait_ms for it: ERR, OK (a character) or KEY_CODE_YES.
  static int read_input(int wait_ms, wint_t& code) {
    wtimeout(stdscr, wait_ms);
    return wget_wch(stdscr, &code);
  }

  // Everything the terminal has into the key buffer, waiting up to wait_ms for the first input.
  void read_keys(const text_screen& screen, int wait_ms) {
    for (int wait = wait_ms;; wait = 0) {
      wint_t code = 0;
      const int result = read_input(wait, code);
      if (result == ERR) return;
      if (result == OK && code == escape_byte) {
        // Alt with a key arrives as Escape and the key together: no key the converter takes.
        wint_t next = 0;
        const int after = read_input(0, next);
        if (after == OK) continue;
        accept(screen, result, code);
        if (after != ERR) accept(screen, after, next);
        continue;
      }
      accept(screen, result, code);
    }
  }

  void accept(const text_screen& screen, int result, wint_t code) {
    if (is_resize(result, code)) {
      resized(screen);
      return;
    }
    const std::string key = key_for(result, code);
    if (!key.empty()) keys_.type(key);
  }

  // Waits for the next key, redrawing on resizes; false when the window was closed first.
  bool next_key(const text_screen& screen, int& result, wint_t& code) {
    while (!close_requested()) {
      result = read_input(answer_wait_ms, code);
      if (result == ERR) continue;
      if (is_resize(result, code)) {
        resized(screen);
        continue;
      }
      return true;
    }
    return false;
  }

  // Shows a box over the screen until answered (answered() returns true) or closed.
  template <typename answer_check>
  void run_box(const text_screen& screen, message_box box, answer_check answered) {
    read_keys(screen, 0);  // keys typed before the box stay the converter's
    box_ = std::move(box);
    show(screen);
    int result = ERR;
    wint_t code = 0;
    while (next_key(screen, result, code) && !answered(result, code)) {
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

  void show(const text_screen& screen) {
    if (getmaxx(stdscr) < screen_columns || getmaxy(stdscr) < screen_rows) {
      werase(stdscr);
      mvwaddnstr(stdscr, 0, 0, "Please enlarge the terminal to at least 80 x 25 characters.",
                 getmaxx(stdscr));
    } else {
      frame cells{};
      for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
          cells[static_cast<size_t>(row)][static_cast<size_t>(column)] =
              screen.at(row + 1, column + 1);
        }
      }
      if (box_) overlay_box(cells, *box_);
      for (int row = 0; row < screen_rows; ++row) draw_row(row, cells[static_cast<size_t>(row)]);
    }
    wnoutrefresh(stdscr);
    doupdate();
    shown_version_ = screen.version();
    shown_once_ = true;
    last_shown_ = steady::now();
  }

  void draw_row(int row, const std::array<cell, screen_columns>& cells) {
    std::array<cchar_t, screen_columns> line{};
    for (size_t column = 0; column < cells.size(); ++column) {
      const cell& item = cells[column];
      // Every byte through the glyph table: never a raw control byte to the terminal.
      const wchar_t text[2] = {
          unicode_ ? static_cast<wchar_t>(cp437_glyph(item.character))
                   : static_cast<wchar_t>(static_cast<unsigned char>(cp437_ascii(item.character))),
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
      setcchar(&line[column], text, attributes, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, line.data(), screen_columns);
  }

  SCREEN* terminal_;
  bool unicode_;
  colour_mode colours_;
  key_queue keys_;
  std::optional<message_box> box_;
  uint64_t shown_version_ = 0;
  bool shown_once_ = false;
  steady::time_point last_shown_{};
  bool finished_ = false;
};

colour_mode set_up_colours() {
  if (!has_colors() || start_color() != OK) return colour_mode::none;
  colour_mode mode = colour_mode::none;
  if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    mode = colour_mode::sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    mode = colour_mode::eight;
  } else {
    return colour_mode::none;
  }
  const int count = mode == colour_mode::sixteen ? 16 : 8;
  for (int background = 0; background < count; ++background) {
    for (int foreground = 0; foreground < count; ++foreground) {
      const short pair = pair_number(foreground, background, mode);
      if (pair != 0) {
        init_pair(pair, curses_colour(foreground, COLORS), curses_colour(background, COLORS));
      }
    }
  }
  return mode;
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

  have_shell_modes = tcgetattr(fileno(input), &shell_modes) == 0;
  // The size from the terminal itself, also after a resize: LINES and COLUMNS in the
  // environment must not pin it (use_env(FALSE) would pin it to terminfo's 80 x 24).
  use_env(TRUE);
  use_tioctl(TRUE);
  SCREEN* terminal = newterm(terminal_type, output, input);
  const char* type_name = terminal_type != nullptr ? terminal_type : std::getenv("TERM");
  const std::string shown_type = type_name != nullptr ? type_name : "(unset)";
  if (terminal == nullptr) {
    std::setlocale(LC_CTYPE, previous_locale.c_str());
    why_not = "terminal type \"" + shown_type + "\" is unknown or unusable";
    return nullptr;
  }
  const char* move_cursor = tigetstr("cup");
  if (move_cursor == nullptr || move_cursor == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(terminal);
    std::setlocale(LC_CTYPE, previous_locale.c_str());
    why_not = "terminal type \"" + shown_type + "\" cannot place the cursor";
    return nullptr;
  }

  cbreak();  // Ctrl+C stays a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(escape_delay_ms);
  const colour_mode colours = set_up_colours();

  leave_length = 0;
  for (const char* capability : {"sgr0", "rmkx", "cnorm", "rmcup"}) add_leave_string(capability);
  restore_output = fileno(output);
  restore_input = fileno(input);
  active_terminal = terminal;
  curses_active = 1;
  install_restorers();
  return std::make_unique<terminal_front_end>(terminal, unicode, colours);
}

std::unique_ptr<front_end> make_terminal_front_end(std::string& why_not) {
  install_close_signals();  // before ncurses, which takes SIGINT and SIGTERM when nobody has
  return make_terminal_front_end_on(stdout, stdin, nullptr, why_not);
}

}  // namespace platform
