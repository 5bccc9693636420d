// The real program in a real terminal: a private tmux server runs it in a
// pane of 80 x 25, the test types keys and reads the pane back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/sleeping_call.h"
#include "support/tmux_session.h"
#include "support/virtual_run.h"

namespace {

using test_support::joined;
using test_support::planned_track;
using test_support::ramp;
using test_support::scratch_folder;
using test_support::tmux_server;

const std::string banner = "             ZELTORIN v03 Pimbrask";
const std::string separator = "-+" + std::string(74, '-') + "+-";
const std::string hint_1 = "Bitte die zu konvertierende(n) wav-Datei(en)";
const std::string hint_2 = "auf die ZELTORIN_v03_Pimbrask.exe per Drag & Drop ziehen !";
const std::string prompt = "Press any key to continue";

TEST(terminal_in_tmux, run_without_files_shows_the_hint_and_a_key_ends_it_with_0) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(server.start({ZELTORIN_BINARY}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  const std::vector<std::string> rows = server.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], banner);
  EXPECT_EQ(rows[1], separator);
  EXPECT_EQ(rows[2], hint_1);
  EXPECT_EQ(rows[3], hint_2);
  for (size_t row = 4; row < 24; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
  EXPECT_EQ(server.pane("#{cursor_flag}"), "0");  // no visible cursor
  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  EXPECT_EQ(server.pane("#{alternate_on}"), "0");
}

TEST(terminal_in_tmux, a_too_small_terminal_asks_to_be_enlarged_and_redraws_when_it_is) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(server.start({ZELTORIN_BINARY}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  server.tmux({"resize-window", "-t", "t", "-x", "60", "-y", "20"});
  EXPECT_TRUE(server.wait_for_text("enlarge")) << joined(server.rows());
  EXPECT_EQ(joined(server.rows()).find("ZELTORIN"), std::string::npos);
  server.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  EXPECT_EQ(server.rows()[0], banner);
  EXPECT_EQ(server.rows()[3], hint_2);
  server.keys({"Enter"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

struct name_case {
  const char* name;
  const char* locale;
  const char* shown;  // how the file name's control bytes appear
};

class terminal_in_tmux_names : public testing::TestWithParam<name_case> {};

// A file name carrying "clear screen" and a bell must not clear the screen:
// its bytes arrive as glyphs (or ASCII look-alikes) in the error box.
TEST_P(terminal_in_tmux_names, control_bytes_of_a_file_name_show_as_glyphs) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  const std::string missing = (server.folder() / "a\x1b[2Jb\x07.wav").string();
  ASSERT_TRUE(server.start({ZELTORIN_BINARY, missing}, GetParam().locale));
  ASSERT_TRUE(server.wait_for_text("Unhandled Error #53")) << joined(server.rows());
  EXPECT_TRUE(server.wait_for_box_text(GetParam().shown)) << joined(server.rows());
  EXPECT_EQ(server.rows()[0], banner);  // not cleared by the name
  server.keys({"n"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    locales, terminal_in_tmux_names,
    testing::Values(name_case{"unicode", "C.UTF-8", "a\xe2\x86\x90[2Jb\xe2\x80\xa2.wav"},
                    name_case{"ascii", "C", "a<[2Jb*.wav"}),
    [](const testing::TestParamInfo<name_case>& info) { return info.param.name; });

class terminal_in_tmux_line_breaks : public testing::TestWithParam<name_case> {};

// Thirty line breaks in a missing file's name: they show as glyphs in the
// path's line, and the message and the question stay in the box under it.
TEST_P(terminal_in_tmux_line_breaks, line_breaks_of_a_file_name_leave_message_and_question) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  // Named from its folder, whatever the folder is called.
  const std::string missing = "a" + std::string(30, '\n') + "b.wav";
  ASSERT_TRUE(server.start({"sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\"", "sh",
                            server.folder().string(), ZELTORIN_BINARY, missing},
                           GetParam().locale));
  ASSERT_TRUE(server.wait_for_text("Unhandled Error #53")) << joined(server.rows());
  const auto answers_shown = [](const std::vector<std::string>& rows) {
    return joined(rows).find("Y / Enter = Yes      N = No") != std::string::npos;
  };
  ASSERT_TRUE(server.wait_for_screen(answers_shown)) << joined(server.rows());
  const std::vector<std::string> rows = server.rows();
  const auto row_with = [&rows](const std::string& text) {
    return std::find_if(rows.begin(), rows.end(), [&text](const std::string& row) {
      return row.find(text) != std::string::npos;
    });
  };
  const auto title = row_with("Unhandled Error #53");
  const auto message = row_with("File not found");
  ASSERT_LT(title, message) << joined(rows);
  ASSERT_GT(rows.end() - message, 2) << joined(rows);
  EXPECT_NE(message[2].find("Continue?"), std::string::npos) << joined(rows);
  EXPECT_NE(message[-1].find("b.wav\""), std::string::npos) << joined(rows);
  std::string name_rows;  // the rows of the path
  for (auto row = title + 1; row != message; ++row) name_rows += *row;
  size_t glyphs = 0;
  for (size_t at = name_rows.find(GetParam().shown); at != std::string::npos;
       at = name_rows.find(GetParam().shown, at + 1)) {
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 30u) << joined(rows);
  server.keys({"n"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(locales, terminal_in_tmux_line_breaks,
                         testing::Values(name_case{"unicode", "C.UTF-8", "\xe2\x97\x99"},
                                         name_case{"ascii", "C", "#"}),
                         [](const testing::TestParamInfo<name_case>& info) {
                           return info.param.name;
                         });

// A start folder deeper than the error box is high, and a file missing there:
// the path gives way in its middle, and the box still shows what went wrong,
// the question and the keys that answer it.
TEST(terminal_in_tmux, error_box_for_a_very_long_path_shows_message_question_and_answers) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  std::filesystem::path start_folder = server.folder();
  for (char letter : std::string("abcdef")) start_folder /= std::string(250, letter);
  ASSERT_TRUE(std::filesystem::create_directories(start_folder));
  ASSERT_TRUE(server.start({"sh", "-c", "cd \"$1\" && exec \"$2\" missing.wav", "sh",
                            start_folder.string(), ZELTORIN_BINARY}));
  const auto box_row = [](const std::string& text) {
    return " \u2551 " + text + std::string(74 - text.size(), ' ') + " \u2551";
  };
  const std::string hint = "Y / Enter = Yes      N = No";
  const auto box_shown = [&](const std::vector<std::string>& rows) {
    return rows.size() == 25 &&
           rows[23] == " \u2551" + std::string(24, ' ') + hint + std::string(25, ' ') + "\u2551";
  };
  ASSERT_TRUE(server.wait_for_screen(box_shown)) << joined(server.rows());
  const std::vector<std::string> rows = server.rows();
  EXPECT_TRUE(rows[0].starts_with(" \u2554\u2550 Unhandled Error #53 \u2550")) << rows[0];
  // The path's rows read as one line: a long TMPDIR may wrap the folder too.
  EXPECT_TRUE(test_support::box_text({rows.begin() + 2, rows.begin() + 19})
                  .starts_with("open_for_reading \"" + server.folder().string() + "/"))
      << joined(rows);
  EXPECT_TRUE(rows[18].ends_with("/missing.wav\" \u2551")) << rows[18];
  EXPECT_EQ(rows[19], box_row("File not found"));
  EXPECT_EQ(rows[20], box_row(""));
  EXPECT_EQ(rows[21], box_row("Continue?"));
  EXPECT_EQ(
      std::count_if(rows.begin() + 2, rows.begin() + 19,
                    [](const std::string& row) { return row.find("...") != std::string::npos; }),
      1)
      << joined(rows);
  server.keys({"n"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
}

struct signal_case {
  const char* name;
  int number;       // sent to the program with kill()
  const char* key;  // or typed in the terminal, which sends it to the foreground job
};

class terminal_in_tmux_signals : public testing::TestWithParam<signal_case> {};

std::string modes_file(const tmux_server& server) {
  return (server.folder() / "stty").string();
}

// The program's one child process, once it is there.
pid_t only_child_of(pid_t parent) {
  pid_t child = 0;
  test_support::wait_until([&] {
    const std::string path =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    std::ifstream(path) >> child;
    return child > 0;
  });
  return child;
}

// The program run as an interactive shell runs it, as the foreground job; the
// terminal's modes as the shell finds them afterwards go to the pane's folder,
// and the shell exits with the status it saw (128 + n for a program killed by
// signal n, which leaves no core file behind).
bool start_in_shell(tmux_server& server, const std::vector<std::string>& arguments) {
  const std::string script =
      "set -m; ulimit -c 0; modes=$1; shift; \"$@\"; status=$?; stty -a > \"$modes\"; exit $status";
  std::vector<std::string> command = {"sh",           "-c", script, "sh", modes_file(server),
                                      ZELTORIN_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return server.start(command);
}

// The words of `stty -a`, as in "-ixon" or "icanon".
std::vector<std::string> mode_flags(std::istream& text) {
  std::vector<std::string> flags;
  for (std::string flag; text >> flag;) {
    if (!flag.empty() && flag.back() == ';') flag.pop_back();
    flags.push_back(flag);
  }
  return flags;
}

// Echo, line editing, CR to NL and output flow control are on again after the program.
void expect_shell_modes_after_the_program(tmux_server& server) {
  std::ifstream modes(modes_file(server));
  const std::vector<std::string> flags = mode_flags(modes);
  ASSERT_FALSE(flags.empty()) << "stty did not run";
  for (const char* wanted : {"echo", "icanon", "icrnl", "ixon"}) {
    EXPECT_NE(std::find(flags.begin(), flags.end(), wanted), flags.end()) << wanted;
  }
}

// The program started in a shell on one track that the list lets the user
// switch, so that it waits for keys there; its process, or 0.
pid_t program_at_the_track_list(tmux_server& server, const scratch_folder& folder) {
  std::vector<planned_track> tracks = {{"a.wav", "a", 1, 7819, ramp(3000, 5), 8, "1", "1", {}}};
  if (!start_in_shell(server, test_support::write_inputs(folder, tracks)) ||
      !server.wait_for_text(">01 a")) {
    return 0;
  }
  return only_child_of(std::stoi(server.pane("#{pane_pid}")));
}

// A close signal at the prompt ends the program with 0 and hands the terminal
// back: a shell command after it finds echo and line editing on again.
TEST_P(terminal_in_tmux_signals, close_signal_at_the_prompt_restores_the_terminal) {
  SKIP_WITHOUT_TMUX();
  tmux_server server;
  ASSERT_TRUE(start_in_shell(server, {}));
  ASSERT_TRUE(server.wait_for_row(24, prompt)) << joined(server.rows());
  if (GetParam().key != nullptr) {
    server.keys({GetParam().key});
  } else {
    const pid_t program = only_child_of(std::stoi(server.pane("#{pane_pid}")));
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, GetParam().number), 0);
  }
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  EXPECT_EQ(server.pane("#{alternate_on}"), "0");
  expect_shell_modes_after_the_program(server);
}

INSTANTIATE_TEST_SUITE_P(
    signals, terminal_in_tmux_signals,
    testing::Values(signal_case{"SIGTERM", SIGTERM, nullptr},
                    signal_case{"SIGHUP", SIGHUP, nullptr}, signal_case{"SIGINT", SIGINT, nullptr},
                    signal_case{"SIGQUIT", SIGQUIT, nullptr}, signal_case{"Ctrl_C", 0, "C-c"},
                    signal_case{"Ctrl_Backslash", 0, "C-\\"}),
    [](const testing::TestParamInfo<signal_case>& info) { return info.param.name; });

class terminal_in_tmux_ending_signals : public testing::TestWithParam<signal_case> {};

// Any other signal that ends the program hands the terminal back as well, and
// the program still dies of it: the shell sees the usual status.
TEST_P(terminal_in_tmux_ending_signals, signal_at_the_track_list_restores_the_terminal) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  tmux_server server;
  const pid_t program = program_at_the_track_list(server, folder);
  ASSERT_GT(program, 0) << joined(server.rows());
  ASSERT_EQ(kill(program, GetParam().number), 0);
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(128 + GetParam().number));
  EXPECT_EQ(server.pane("#{alternate_on}"), "0");
  expect_shell_modes_after_the_program(server);
}

INSTANTIATE_TEST_SUITE_P(signals, terminal_in_tmux_ending_signals,
                         testing::Values(signal_case{"SIGUSR1", SIGUSR1, nullptr},
                                         signal_case{"SIGALRM", SIGALRM, nullptr},
                                         signal_case{"SIGXCPU", SIGXCPU, nullptr},
                                         signal_case{"SIGVTALRM", SIGVTALRM, nullptr},
                                         signal_case{"SIGUSR2", SIGUSR2, nullptr},
                                         signal_case{"SIGRTMIN", SIGRTMIN, nullptr},
                                         signal_case{"SIGRTMAX", SIGRTMAX, nullptr}),
                         [](const testing::TestParamInfo<signal_case>& info) {
                           return info.param.name;
                         });

// Waiting for a key costs no wake-ups: the program sleeps until a key, a
// resize or a close signal comes, and each of those still acts at once.
TEST(terminal_in_tmux,
     program_waiting_at_the_track_list_sleeps_and_wakes_for_a_resize_and_sigterm) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  tmux_server server;
  const pid_t program = program_at_the_track_list(server, folder);
  ASSERT_GT(program, 0) << joined(server.rows());
  // Asleep in a poll without a time limit: no tick wakes it, only a key, a
  // resize or a close signal.
  EXPECT_TRUE(test_support::wait_until([&] { return test_support::asleep_until_input(program); }));

  server.tmux({"resize-window", "-t", "t", "-x", "60", "-y", "20"});
  EXPECT_TRUE(server.wait_for_text("enlarge")) << joined(server.rows());
  server.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
  EXPECT_TRUE(server.wait_for_text(">01 a")) << joined(server.rows());
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  expect_shell_modes_after_the_program(server);
}

// Ctrl+S would stop the terminal's output, and a screen update would then
// block the program, a close signal included, until Ctrl+Q. Output flow
// control is off while the program runs and on again after it.
TEST(terminal_in_tmux, ctrl_s_neither_stops_the_screen_nor_blocks_a_close_signal) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  tmux_server server;
  const pid_t program = program_at_the_track_list(server, folder);
  ASSERT_GT(program, 0) << joined(server.rows());
  std::istringstream modes_while_running(
      test_support::run_command({"stty", "-a", "-F", server.pane("#{pane_tty}")}).output);
  const std::vector<std::string> flags = mode_flags(modes_while_running);
  EXPECT_NE(std::find(flags.begin(), flags.end(), "-ixon"), flags.end()) << joined(flags);

  server.keys({"C-s"});
  server.keys({"Right"});  // 8 to 4 bits: the list is drawn anew
  EXPECT_TRUE(server.wait_for_text("4 Bit")) << joined(server.rows());
  ASSERT_EQ(kill(program, SIGTERM), 0);
  // A generous cut-off, for a program that hangs in its write.
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));
  expect_shell_modes_after_the_program(server);
}

}  // namespace
