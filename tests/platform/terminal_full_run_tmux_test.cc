// A whole run of the real program in a real terminal: three WAV files, the
// track list with a track switched to 4 bits, both menus, the progress lines,
// the closing lines and the prompt, each screen read back from a tmux pane;
// then the image, byte for byte against one worked out in the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/tmux_session.h"
#include "support/virtual_run.h"

namespace {

using namespace std::chrono_literals;
using test_support::byte_vector;
using test_support::expected_image;
using test_support::first_difference;
using test_support::image_bytes;
using test_support::planned_track;
using test_support::ramp;
using test_support::read_bytes;
using test_support::scratch_folder;
using test_support::tmux_server;
using test_support::write_inputs;

using test_support::conversion_patience;

// Track 1 is the only switchable one; at 4 bits its 19998 samples store 9999
// bytes, odd in front of the stereo track 2, so an alignment byte follows.
// Answered globally with format "4" and table "2": the stereo track takes the
// SID 6581 table on the left and the SID 8580 table on the right, the mono
// track 3 the SID 6581 table alone.
std::vector<planned_track> three_tracks() {
  return {
      {"01 low_Tone@[2].wav", "low_Tone@[2]", 1, 7819, ramp(19998, 5), 4, "4", "2", {}},
      {"Duet.wav", "Duet", 2, 11728, ramp(24000, 3), 8, "4", "2", {}},
      {"Bright!.wav", "Bright!", 1, 15638, ramp(5003, 7), 8, "4", "2", {}},
  };
}

const std::vector<std::string> track_rows_at_8_bits = {
    ">01 low_Tone@[2]                   00:02 Mono   8 Bit,  7819 Hz    19998 Bytes<",
    " 02 Duet                           00:01 Stereo 8 Bit, 11728 Hz    24000 Bytes",
    " 03 Bright!                        00:00 Mono   8 Bit, 15638 Hz     5003 Bytes",
};
const std::string total_at_8_bits = "49001";

const std::vector<std::string> track_rows_at_4_bits = {
    ">01 low_Tone@[2]                   00:02 Mono   4 Bit,  7819 Hz    10000 Bytes<",
    track_rows_at_8_bits[1],
    track_rows_at_8_bits[2],
};
const std::string total_at_4_bits = "39003";

std::vector<std::string> track_list_lines(const std::vector<std::string>& track_rows,
                                          const std::string& total) {
  std::vector<std::string> lines = {"             ZELTORIN v03 Pimbrask",
                                    "-+" + std::string(74, '-') + "+-"};
  lines.insert(lines.end(), track_rows.begin(), track_rows.end());
  lines.insert(lines.end(), {std::string(64, ' ') + "--------",
                             std::string(72 - total.size(), ' ') + total + " Bytes", "",
                             "Mit Cursor hoch/runter zum naechsten einstellbaren Track springen",
                             "Mit Cursor links/rechts zwischen 8 und 4 Bit wechseln",
                             "Mit Enter Einstellung beenden und mit Konvertierung fortfahren"});
  return lines;
}

const std::vector<std::string> format_menu = {
    "",
    "In welches Format sollen die 8 Bit-Tracks konvertiert werden ?",
    "  1  Mahoney fuer SID 6581",
    "  2  Mahoney fuer SID 8580",
    "  3  Linear  fuer FPGASID",
    "  4  Mahoney fuer SID 6581 + 8580 (nur bei Stereotracks, bei Mono nur 6581)",
    "  5  Mahoney fuer SID 8580 + 6581 (nur bei Stereotracks, bei Mono nur 8580)",
    "  6  fuer jeden 8 Bit-Track individuell festlegen",
};

const std::vector<std::string> table_menu = {
    "",
    "Welche Mahoney-Tabelle soll verwendet werden ?",
    "  1  256 (von 256) lineare Werte",
    "  2  128 (von 256) lineare Werte",
    "  3   64 (von 256) lineare Werte",
};

// Track 1's final count, 9999, is printed over its last block count, 10000,
// and leaves that text's last letter behind.
const std::vector<std::string> progress_and_closing = {
    "",
    "konvertiere Track 1 ...  9999 Bytes konvertiertt",
    "konvertiere Track 2 ...  24000 Bytes konvertiert",
    "konvertiere Track 3 ...  5003 Bytes konvertiert",
    "",
    "Konvertieren beendet.",
    "Die Datei ZELTORIN_6581+8580.reu kann nun mit ZELTORIN v03 abgespielt werden.",
};

std::vector<std::string> followed_by(std::vector<std::string> lines,
                                     const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The pane after printing `lines` one under the other from row 1: the cursor
// stands on the row after the last, and rows 1 to 24 scroll once it would
// reach row 25. Trailing blanks are dropped, as the pane capture drops them.
std::vector<std::string> pane_after(std::vector<std::string> lines, const std::string& row_25) {
  lines.push_back("");  // the cursor's row
  if (lines.size() > 24) lines.erase(lines.begin(), lines.end() - 24);
  lines.resize(24);
  lines.push_back(row_25);
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// Each row that differs, as expected and as shown.
std::string differences(const std::vector<std::string>& shown,
                        const std::vector<std::string>& expected) {
  std::string text;
  for (size_t row = 0; row < std::max(shown.size(), expected.size()); ++row) {
    const std::string wanted = row < expected.size() ? expected[row] : "(none)";
    const std::string seen = row < shown.size() ? shown[row] : "(none)";
    if (wanted == seen) continue;
    text += "row " + std::to_string(row + 1) + "\n  expected |" + wanted + "|\n  shown    |" +
            seen + "|\n";
  }
  return text;
}

// Waits until the pane shows exactly `expected`.
testing::AssertionResult shows(tmux_server& server, const std::vector<std::string>& expected,
                               std::chrono::milliseconds patience = test_support::tmux_patience) {
  const bool shown = server.wait_for_screen(
      [&](const std::vector<std::string>& rows) { return rows == expected; }, patience);
  if (shown) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differences(server.rows(), expected);
}

TEST(terminal_full_run_in_tmux, track_list_toggle_menus_progress_and_prompt_write_the_image) {
  SKIP_WITHOUT_TMUX();
  scratch_folder folder;
  std::vector<planned_track> tracks = three_tracks();
  const std::vector<std::string> paths = write_inputs(folder, tracks);
  tmux_server server;
  std::vector<std::string> command = {ZELTORIN_BINARY};
  command.insert(command.end(), paths.begin(), paths.end());
  ASSERT_TRUE(server.start(command));

  const auto list_at_8 = track_list_lines(track_rows_at_8_bits, total_at_8_bits);
  ASSERT_TRUE(shows(server, pane_after(list_at_8, "")));

  server.keys({"Right"});
  const auto list_at_4 = track_list_lines(track_rows_at_4_bits, total_at_4_bits);
  ASSERT_TRUE(shows(server, pane_after(list_at_4, "")));

  server.keys({"Enter"});
  const auto with_formats = followed_by(list_at_4, format_menu);
  ASSERT_TRUE(shows(server, pane_after(with_formats, "")));

  server.keys({"4"});
  const auto with_tables = followed_by(with_formats, table_menu);
  ASSERT_TRUE(shows(server, pane_after(with_tables, "")));

  server.keys({"2"});
  const auto finished = followed_by(with_tables, progress_and_closing);
  ASSERT_TRUE(
      shows(server, pane_after(finished, "Press any key to continue"), conversion_patience));

  server.keys({"x"});
  EXPECT_EQ(server.wait_for_exit(), std::optional<int>(0));

  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581+8580.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(first_difference(image, expected_image(tracks, tracks.size())), std::nullopt);
  for (const planned_track& t : tracks) {
    EXPECT_EQ(read_bytes(folder.path() + t.file_name), t.file) << t.file_name;
  }
}

}  // namespace
