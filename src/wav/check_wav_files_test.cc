/*
 * End-to-end tests of the intake phase, run through the whole converter on WAV files written into
 * a scratch folder, plus two tests that call `check_wav_files` alone through a phase fixture.
 * Faulty headers must leave exactly their message, an empty line, the general error message and
 * the prompt on row 25. Accepted files must show one information line each under the banner, and
 * oversized selections must show only the capacity message. `run_through_intake` stops a run as
 * soon as all information lines stand, so later phases cannot overwrite them.
 */
#include "wav/check_wav_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/program_exit.h"
#include "platform/screen/text_screen.h"
#include "run/run_converter.h"
#include "support/memory_files.h"
#include "support/phase_fixture.h"
#include "support/virtual_front_end.h"
#include "support/virtual_run.h"

namespace {

using bytes = std::vector<uint8_t>;
using test_support::make_wav;
using test_support::run_outcome;
using test_support::scratch_folder;
using test_support::wav_fields;

// The sample capacity in bytes; the accepted-files test checks that intake sets exactly this
// value.
constexpr int32_t capacity = 16776512;
const std::string banner = "             ZELTORIN v03 Pimbrask";
const std::string general_message = "Es ist ein Fehler beim Lesen der Wave-Datei aufgetreten !";
const std::string prompt = "Press any key to continue";

// --- WAV fixtures -----------------------------------------------------------

// A few samples only: the header's data size is never compared with the file.
bytes wav(wav_fields fields) {
  // Writes 16 samples of sound, whatever data size the header claims.
  return make_wav(fields, 16);
}
// A data size of -1 is passed to `make_wav` unchanged.
bytes mono(int32_t rate, int64_t data_size = -1) {
  return wav({.sample_rate = rate, .data_size = data_size});
}
bytes stereo(int32_t rate, int64_t data_size = -1) {
  return wav({.channels = 2, .sample_rate = rate, .data_size = data_size});
}
// Overwrites bytes in place from `offset`, keeping the file's length.
bytes patched(bytes file, size_t offset, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) file[offset + i] = static_cast<uint8_t>(text[i]);
  return file;
}
bytes cut(bytes file, size_t length) {
  file.resize(length);
  return file;
}

// --- Runs -------------------------------------------------------------------

std::string file_name(size_t index) {
  return "t" + std::to_string(index + 1) + ".wav";
}

// Writes the files as t1.wav, t2.wav, ... and drops them all on the converter.
run_outcome run_with(platform::virtual_front_end& front, const scratch_folder& folder,
                     const std::vector<bytes>& files) {
  std::string arguments;
  for (size_t i = 0; i < files.size(); ++i) {
    folder.write_file(file_name(i), files[i]);
    arguments += (i ? " " : "") + folder.argument_path(file_name(i));
  }
  return test_support::run_converter_with(front, arguments);
}

int information_lines(const platform::text_screen& screen) {
  int count = 0;
  // Row 25 is skipped; only rows ending in "Sek." count as information lines.
  for (int row = 1; row < platform::screen_rows; ++row) {
    const std::string text = screen.row_text(row);
    if (text.ends_with("Sek.")) ++count;
  }
  return count;
}

// Stops the run as soon as the last information line stands, before any
// later phase draws over it.
run_outcome run_through_intake(const std::vector<bytes>& files) {
  scratch_folder folder;
  platform::virtual_front_end front;
  const int wanted = static_cast<int>(files.size());
  // The run is cut at the first screen that shows one information line per input file.
  front.close_when(
      [wanted](const platform::text_screen& s) { return information_lines(s) == wanted; });
  return run_with(front, folder, files);
}

// A row with its trailing blanks, all 80 columns.
std::string full_row(const platform::text_screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= platform::screen_columns; ++column) {
    text.push_back(static_cast<char>(screen.at(row, column).character));
  }
  return text;
}
std::string padded(const std::string& text) {
  return text + std::string(platform::screen_columns - text.size(), ' ');
}

// Rows 1 to 25: the lines from row 1, blank rows, the prompt on row 25.
std::vector<std::string> ended_screen(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) rows.push_back(padded(line));
  rows.resize(platform::screen_rows - 1, padded(""));
  rows.push_back(padded(prompt));
  return rows;
}
std::vector<std::string> screen_of(const platform::text_screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::screen_rows; ++row) rows.push_back(full_row(screen, row));
  return rows;
}

// The refused file's own lines, one empty line, then the general error message that the run driver
// adds.
std::vector<std::string> fault_screen(std::vector<std::string> message) {
  message.push_back("");
  message.push_back(general_message);
  return ended_screen(message);
}

// --- Fault messages, each row with its trailing blanks ------------------------

const std::vector<std::string> fault_a = {"Eingabedatei ist keine Standard-Wave-Datei !"};
const std::vector<std::string> fault_b = {"Wavedatei ist komprimiert und kann von diesem Programm",
                                          "nicht verarbeitet werden !"};
const std::vector<std::string> fault_c = {"Wavedatei hat mehr als 2 Kanaele und kann von diesem",
                                          "Programm nicht verarbeitet werden !"};
const std::vector<std::string> fault_d = {
    "Es werden nur folgende Sampleraten fuer PAL unterstuetzt:", " 15638 , 11728 , 7819 , 5864 "};
const std::vector<std::string> fault_e = {
    "Es werden nur folgende Sampleraten fuer NTSC unterstuetzt: 15734 , 7867 "};
const std::vector<std::string> fault_f = {
    "Stereo ist mit einer Samplerate von 15638 nicht moeglich !",
    "Unterstuetze Sampleraten: 11728 , 7819 , 5864 "};
const std::vector<std::string> fault_g = {
    "Stereo ist mit einer Samplerate von 15734 nicht moeglich !", "Unterstuetze Samplerate: 7867 "};
const std::vector<std::string> fault_h = {
    "Es werden nur Wavedateien mit 8 Bit/Sample unterstuetzt !"};

const std::vector<std::string> capacity_message = {
    "Gewaehlte wav-Datei(en) sind zu lang, Konvertierung nicht moeglich.",
    "Bitte weniger bzw. kuerzere wav-Datei(en) waehlen."};

struct fault_case {
  const char* name;
  std::vector<bytes> files;
  std::vector<std::string> message;
};

// Each case runs alone in a fresh folder. A header with several faults shows the first one the
// parse meets, for example format tag 2 with 6 channels reports compression and 0 channels with 16
// bits reports the bit depth. The last case shows that a fault in the third file clears the two
// information lines already printed.
TEST(check_wav_files, each_header_fault_shows_its_message_and_the_common_exit) {
  const bytes good = mono(15638);
  const std::vector<fault_case> cases = {
      {"not RIFF", {patched(good, 0, "RIFX")}, fault_a},
      {"three bytes", {cut(good, 3)}, fault_a},
      {"empty file", {bytes{}}, fault_a},
      {"no WAVEfmt", {patched(good, 8, "WAVEfmt_")}, fault_a},
      {"format chunk of 18", {wav({.format_size = 18})}, fault_a},
      {"format chunk of 40", {wav({.format_size = 40})}, fault_a},
      {"format tag 3", {wav({.format_tag = 3})}, fault_b},
      {"format tag 2 before 6 channels", {wav({.format_tag = 2, .channels = 6})}, fault_b},
      {"6 channels", {wav({.channels = 6})}, fault_c},
      {"3 channels", {wav({.channels = 3})}, fault_c},
      {"22050 Hz", {mono(22050)}, fault_d},
      {"one hertz above", {mono(15639)}, fault_d},
      {"one hertz below", {mono(15637)}, fault_d},
      {"rate with upper bytes set", {mono(15638 + 65536)}, fault_d},
      {"16 bits at an unlisted rate", {wav({.sample_rate = 44100, .bits = 16})}, fault_d},
      {"NTSC rate after a PAL first file", {mono(15638), mono(7867)}, fault_d},
      {"15734 after a PAL first file", {mono(11728), mono(15734)}, fault_d},
      {"PAL rate after an NTSC first file", {mono(15734), mono(11728)}, fault_e},
      {"PAL rate after a first file at 7867", {mono(7867), stereo(15638)}, fault_e},
      {"stereo at 15638", {stereo(15638)}, fault_f},
      {"stereo at 15734", {stereo(15734)}, fault_g},
      {"stereo at 15734 after a first file at 7867", {mono(7867), stereo(15734)}, fault_g},
      {"16 bits at 11728", {wav({.sample_rate = 11728, .bits = 16})}, fault_h},
      {"a chunk before the data", {patched(good, 36, "LIST")}, fault_a},
      {"header ends after the format chunk", {cut(good, 36)}, fault_a},
      {"a chunk before the data of a 16-bit file",
       {patched(wav({.bits = 16}), 36, "LIST")},
       fault_h},
      {"a chunk before the data at 22050", {patched(mono(22050), 36, "LIST")}, fault_d},
      {"no channels", {wav({.channels = 0})}, fault_a},
      {"no channels and 16 bits", {wav({.channels = 0, .bits = 16})}, fault_h},
      {"no channels and format tag 2", {wav({.format_tag = 2, .channels = 0})}, fault_b},
      {"no channels at 15639", {wav({.channels = 0, .sample_rate = 15639})}, fault_d},
      {"third file, after two information lines",
       {good, stereo(11728), wav({.format_tag = 3})},
       fault_b},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_folder folder;
    platform::virtual_front_end front;
    const run_outcome outcome = run_with(front, folder, c.files);
    EXPECT_EQ(screen_of(outcome.screen), fault_screen(c.message));
    EXPECT_TRUE(front.prompt_shown());
    EXPECT_TRUE(front.error_boxes().empty());
  }
}

// The second path does not exist, but since the first file is refused it is never opened and no
// error box appears.
TEST(check_wav_files, files_after_a_fault_are_not_opened) {
  scratch_folder folder;
  platform::virtual_front_end front;
  const std::string arguments =
      folder.argument_path("bad.wav") + " " + folder.argument_path("missing.wav");
  folder.write_file("bad.wav", wav({.format_tag = 3}));
  const run_outcome outcome = test_support::run_converter_with(front, arguments);
  EXPECT_EQ(screen_of(outcome.screen), fault_screen(fault_b));
  EXPECT_TRUE(front.error_boxes().empty());
}

// A RIFF tag followed by a broken format tag: the size part is printed before the second test
// fails, and the run is stopped right then to catch it.
TEST(check_wav_files, size_part_of_the_line_comes_between_the_first_and_second_test) {
  scratch_folder folder;
  platform::virtual_front_end front;
  front.close_when(
      [](const platform::text_screen& s) { return s.row_text(3).starts_with("Groe"); });
  const run_outcome outcome = run_with(front, folder, {patched(mono(15638, 123), 8, "WAVEfmX ")});
  EXPECT_EQ(full_row(outcome.screen, 3), padded("Groesse:  123 Bytes, "));
  EXPECT_EQ(outcome.row(1), banner);
}

struct line_case {
  const char* name;
  std::vector<bytes> files;
  std::vector<std::string> lines;
};

TEST(check_wav_files, information_lines) {
  bytes format_272 = mono(15638, 100000);
  // Byte 17 is the second byte of the little-endian format chunk size at offset 16, so the size 16
  // becomes 272, and the file is still accepted.
  format_272[17] = 1;
  const std::vector<line_case> cases = {
      {"mono and stereo",
       {mono(15638, 100000), stereo(11728, 2000000)},
       {"Groesse:  100000 Bytes, Mono, 15638 Hz, 8 Bit, 6 Sek.",
        "Groesse:  2000000 Bytes, Stereo, 11728 Hz, 8 Bit, 85 Sek."}},
      {"format chunk size 272",
       {format_272},
       {"Groesse:  100000 Bytes, Mono, 15638 Hz, 8 Bit, 6 Sek."}},
      {"NTSC from the first file",
       {mono(7867, 901), stereo(7867, 40000), mono(15734, 0)},
       {"Groesse:  901 Bytes, Mono, 7867 Hz, 8 Bit, 0 Sek.",
        "Groesse:  40000 Bytes, Stereo, 7867 Hz, 8 Bit, 2 Sek.",
        "Groesse:  0 Bytes, Mono, 15734 Hz, 8 Bit, 0 Sek."}},
      {"stereo below the top PAL rate",
       {stereo(7819, 100000), stereo(5864, 16776512), mono(11728, 11728)},
       {"Groesse:  100000 Bytes, Stereo, 7819 Hz, 8 Bit, 6 Sek.",
        "Groesse:  16776512 Bytes, Stereo, 5864 Hz, 8 Bit, 1430 Sek.",
        "Groesse:  11728 Bytes, Mono, 11728 Hz, 8 Bit, 1 Sek."}},
      {"sizes of 2^31 and more print all their digits",
       {mono(15638, 4294967295), stereo(11728, 2147483648)},
       {"Groesse:  4294967295 Bytes, Mono, 15638 Hz, 8 Bit, 274649 Sek.",
        "Groesse:  2147483648 Bytes, Stereo, 11728 Hz, 8 Bit, 91553 Sek."}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_outcome outcome = run_through_intake(c.files);
    EXPECT_EQ(outcome.row(1), banner);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(outcome.row(3 + static_cast<int>(i)), c.lines[i]);
    // The row after the last information line must be empty.
    EXPECT_EQ(outcome.row(3 + static_cast<int>(c.lines.size())), "");
  }
}

// The play time shows in the track list (columns 36 to 40 of the track's line).
TEST(check_wav_files, play_time_in_minutes_and_seconds) {
  struct play_case {
    bytes file;
    std::string play_time;
  };
  const std::vector<play_case> cases = {
      {mono(15638, 100000), "00:06"},
      {mono(15638, 15638 * 125 + 15637), "02:05"},
      {stereo(11728, 2000000), "01:25"},
      {stereo(5864, 16776512), "23:50"},
  };
  // `substr(35, 5)` takes columns 36 to 40 of row 3, where the track list shows the play time.
  for (const play_case& c : cases) {
    SCOPED_TRACE(c.play_time);
    scratch_folder folder;
    platform::virtual_front_end front;
    const run_outcome outcome = run_with(front, folder, {c.file});
    EXPECT_EQ(full_row(outcome.screen, 3).substr(35, 5), c.play_time);
  }
}

struct capacity_case {
  const char* name;
  std::vector<bytes> files;
  bool fits;
};

// The smallest total is seen only at the capacity boundary: one byte too many
// ends the run with the capacity message.
TEST(check_wav_files, selections_that_cannot_fit_end_with_the_capacity_message) {
  // 901 switchable bytes count 451, and 451 + (capacity - 451) fits exactly while one byte more
  // does not. For the size above 2^24, 16777217 halves to 8388609 and 8388609 + 8387903 equals the
  // capacity. Halving the single-precision copy 16777216 would give 8388608 and wrongly let the
  // "over" case fit. An odd 1-byte track before stereo adds an alignment byte: 1 + 1 + (capacity -
  // 1) is one byte over.
  const std::vector<capacity_case> cases = {
      {"two switchable tracks at capacity", {mono(7819, capacity), mono(7819, capacity)}, true},
      {"two switchable tracks one byte over each",
       {mono(7819, capacity + 1), mono(7819, capacity + 1)},
       false},
      {"switchable at 5864", {mono(5864, capacity), mono(5864, capacity)}, true},
      {"switchable at 5864, over", {mono(5864, capacity + 1), mono(5864, capacity + 1)}, false},
      {"switchable at 7867", {mono(7867, capacity), mono(7867, capacity)}, true},
      {"switchable at 7867, over", {mono(7867, capacity + 1), mono(7867, capacity + 1)}, false},
      {"one track at capacity", {mono(15638, capacity)}, true},
      {"one track over", {mono(15638, capacity + 1)}, false},
      {"901 switchable bytes count 451", {mono(7819, 901), mono(15638, capacity - 451)}, true},
      {"901 switchable bytes count 451, over",
       {mono(7819, 901), mono(15638, capacity - 450)},
       false},
      {"901 bytes at 11728 count 901", {mono(11728, 901), mono(15638, capacity - 901)}, true},
      {"901 bytes at 11728 count 901, over",
       {mono(11728, 901), mono(15638, capacity - 900)},
       false},
      {"stereo is never switchable", {stereo(7819, capacity + 1)}, false},
      // Sizes read unsigned and summed without wrapping.
      {"a size of 2^31", {mono(15638, 2147483648)}, false},
      {"the largest size", {mono(15638, 4294967295)}, false},
      {"the largest size, switchable", {mono(7819, 4294967295)}, false},
      {"a sum past 2^31 - 1", {mono(15638, 2147483647), mono(15638, 2147483647)}, false},
      // Alignment bytes in front of stereo tracks count, at the smallest setting.
      {"an even switchable track before stereo",
       {mono(7819, 3), stereo(11728, capacity - 2)},
       true},
      {"an odd switchable track before stereo",
       {mono(7819, 1), stereo(11728, capacity - 1)},
       false},
      {"an even track before stereo", {mono(15638, 2), stereo(11728, capacity - 2)}, true},
      {"an odd track before stereo", {mono(15638, 1), stereo(11728, capacity - 1)}, false},
      {"no alignment byte before mono", {stereo(11728, capacity - 1), mono(15638, 1)}, true},
      // The header's own size is halved, not its single-precision copy.
      {"a switchable size above 2^24", {mono(7819, 16777217), mono(7819, 8387903 * 2)}, true},
      {"a switchable size above 2^24, over",
       {mono(7819, 16777217), mono(7819, 8387904 * 2)},
       false},
  };
  for (const capacity_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_folder folder;
    platform::virtual_front_end front;
    const run_outcome outcome = run_with(front, folder, c.files);
    // A fitting selection goes on to later phases, which leave the banner on row 1.
    if (c.fits) {
      // Later phases draw under the banner and never clear the screen.
      EXPECT_EQ(outcome.row(1), banner);
      EXPECT_NE(outcome.row(1), capacity_message[0]);
    } else {
      // Its own two lines, with no empty line and no general message after them.
      EXPECT_EQ(screen_of(outcome.screen), ended_screen(capacity_message));
      EXPECT_TRUE(front.prompt_shown());
    }
  }
}

struct missing_case {
  const char* name;
  std::string missing;  // the path that is not there, relative to the scratch folder
  std::string error_title;
};

TEST(check_wav_files, a_missing_input_is_reported_and_never_created) {
  const std::vector<missing_case> cases = {
      {"missing file", "missing.wav", "Unhandled Error #53"},
      {"missing folder", "nowhere/missing.wav", "Unhandled Error #76"},
  };
  for (const missing_case& c : cases) {
    // Each missing path is run twice, once answering the error box with yes and once with no. Only
    // yes goes on to the general fault screen and the prompt.
    for (const bool go_on : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (go_on ? ", Yes" : ", No"));
      scratch_folder folder;
      platform::virtual_front_end front;
      front.script_answers({go_on});
      const run_outcome outcome =
          test_support::run_converter_with(front, folder.argument_path(c.missing));
      ASSERT_EQ(front.error_boxes().size(), 1u);
      EXPECT_EQ(front.error_boxes()[0].title, c.error_title);
      // The file was opened for reading only, so neither the file nor its folder gets created.
      EXPECT_FALSE(folder.exists(c.missing));
      EXPECT_FALSE(folder.exists("nowhere"));
      if (go_on) {
        EXPECT_EQ(screen_of(outcome.screen), fault_screen(fault_a));
        EXPECT_TRUE(front.prompt_shown());
      } else {
        EXPECT_EQ(outcome.reason, platform::end_reason::error_declined);
        EXPECT_FALSE(front.prompt_shown());
      }
    }
  }
}

// The first file passes, but the missing second one reads as all zeros and gives the "not a
// standard WAV" message.
TEST(check_wav_files, a_missing_later_file_ends_with_the_first_fault_message) {
  scratch_folder folder;
  platform::virtual_front_end front;
  front.script_answers({true});
  folder.write_file("first.wav", mono(15638));
  const run_outcome outcome = test_support::run_converter_with(
      front, folder.argument_path("first.wav") + " " + folder.argument_path("second.wav"));
  ASSERT_EQ(front.error_boxes().size(), 1u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #53");
  EXPECT_EQ(screen_of(outcome.screen), fault_screen(fault_a));
  EXPECT_FALSE(folder.exists("second.wav"));
}

// The play seconds are worked out in single precision: 64053247 rounds to
// 64053248 = 4096 x 15638 (in double precision the floor would be 4095).
TEST(check_wav_files, play_seconds_follow_single_precision) {
  // 64053247 / 15638 in single precision: the size rounds to 64053248 = 4096 × 15638, so the floor
  // is 4096.
  const run_outcome outcome = run_through_intake({mono(15638, 64053247)});
  EXPECT_EQ(outcome.row(3), "Groesse:  64053247 Bytes, Mono, 15638 Hz, 8 Bit, 4096 Sek.");
}

// 15734 Hz is the top NTSC rate: mono is accepted there, but never at 4 bits.
TEST(check_wav_files, mono_at_15734_is_accepted_and_not_switchable) {
  {
    SCOPED_TRACE("a size that would fit only at 4 bits");
    scratch_folder folder;
    platform::virtual_front_end front;
    const run_outcome outcome = run_with(front, folder, {mono(15734, capacity + 1)});
    EXPECT_EQ(screen_of(outcome.screen), ended_screen(capacity_message));
  }
  {
    SCOPED_TRACE("the list asks nothing: the keys answer the format menus and the prompt");
    scratch_folder folder;
    platform::virtual_front_end front;
    // Two keys answer the two format menus and the "x" answers the final prompt; the list itself
    // reads none because nothing is switchable.
    front.script_keys({"1", "1", "x"});
    const run_outcome outcome = run_with(front, folder, {mono(15734, 20000)});
    EXPECT_EQ(outcome.reason, platform::end_reason::prompt_answered);
    EXPECT_FALSE(front.ran_out_of_input());
    // No marker: the list has no switchable track to point at.
    EXPECT_EQ(outcome.row(3),
              " 01 t1" + std::string(27, ' ') + "  00:01 Mono   8 Bit, 15734 Hz    20000 Bytes");
    EXPECT_EQ(outcome.row(6), "");
    EXPECT_EQ(outcome.row(7), "In welches Format sollen die 8 Bit-Tracks konvertiert werden ?");
    EXPECT_TRUE(folder.exists("ZELTORIN_6581.reu"));
  }
}

// The phase on its own: a refused file's lines stand alone, with no prompt;
// the run driver, not the phase, adds the common exit.
TEST(check_wav_files, a_refused_file_returns_to_the_caller_after_its_message) {
  test_support::phase_fixture f;
  f.folder.write_file(f.file_name(f.add_track(1, 8, 0, 0)), mono(15638));
  f.folder.write_file(f.file_name(f.add_track(1, 8, 0, 0)), wav({.format_tag = 3}));
  f.folder.write_file(f.file_name(f.add_track(1, 8, 0, 0)), mono(15638));
  EXPECT_EQ(check_wav_files(f.sys, *f.run), intake_end::file_refused);
  std::vector<std::string> expected = {padded(fault_b[0]), padded(fault_b[1])};
  expected.resize(platform::screen_rows, padded(""));
  EXPECT_EQ(screen_of(f.sys.screen()), expected);
  EXPECT_FALSE(f.front.prompt_shown());
}

// What the later phases read of the tracks and the list.
TEST(check_wav_files, accepted_files_fill_in_tracks_and_list) {
  test_support::phase_fixture f;
  f.folder.write_file(f.file_name(f.add_track(0, 0, 0, 0)), mono(7867, 901));
  f.folder.write_file(f.file_name(f.add_track(0, 0, 0, 0)), stereo(7867, 40000));
  f.folder.write_file(f.file_name(f.add_track(0, 0, 0, 0)), mono(15734, 4000000));
  EXPECT_EQ(check_wav_files(f.sys, *f.run), intake_end::accepted);
  const track_list& tracks = f.run->tracks;
  struct expected_track {
    float channels, sample_rate, data_size, play_seconds, switchable;
    std::string play_time;
  };
  const std::vector<expected_track> expected = {
      {1, 7867, 901, 0, 1, "00:00"},
      {2, 7867, 40000, 2, 0, "00:02"},
      {1, 15734, 4000000, 254, 0, "04:14"},
  };
  for (int number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    const track& t = tracks[number];
    const expected_track& e = expected[static_cast<size_t>(number - 1)];
    EXPECT_EQ(t.channels, e.channels);
    EXPECT_EQ(t.sample_rate, e.sample_rate);
    EXPECT_EQ(t.bit_depth, 8);
    EXPECT_EQ(t.data_size, e.data_size);
    EXPECT_EQ(t.play_seconds, e.play_seconds);
    EXPECT_EQ(t.play_time, e.play_time);
    EXPECT_EQ(t.switchable, e.switchable);
  }
  EXPECT_EQ(tracks.video_standard, 1);
  EXPECT_EQ(tracks.switchable_count, 1);
  EXPECT_EQ(tracks.minimum_total, 451 + 40000 + 4000000);
  EXPECT_EQ(tracks.sample_capacity, capacity);
  EXPECT_EQ(information_lines(f.sys.screen()), 3);
  EXPECT_FALSE(f.front.prompt_shown());
}

// A bad sector inside the header read: the bytes before it came in, but the
// failed read has no effect, so the buffer stays all zero and the file is
// not a standard WAV file.
TEST(check_wav_files, a_header_read_that_fails_part_way_has_no_effect) {
  platform::memory_file_system files;
  files.add_file("\\music\\first.wav", mono(15638));
  files.add_file("\\music\\damaged.wav", make_wav({.sample_rate = 15638}, 60000));
  // One bad byte at offset 30144 makes the header read fail. The buffer stays zeroed, and after
  // the error box the general fault screen appears and no output file is written.
  files.add_bad_bytes("\\music\\damaged.wav", 30144, 1);
  platform::virtual_front_end front;
  front.script_answers({true});
  front.script_keys({"x"});
  platform::host sys(front, "\\music\\first.wav \\music\\damaged.wav", files);
  // The run ends by the answered prompt; a run that returns normally fails here.
  std::optional<platform::end_reason> reason;
  try {
    run_converter(sys);
  } catch (const platform::program_exit& end) {
    reason = end.reason;
  }
  EXPECT_EQ(reason, platform::end_reason::prompt_answered);
  ASSERT_EQ(front.error_boxes().size(), 1u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #75");
  EXPECT_EQ(screen_of(front.final_screen()), fault_screen(fault_a));
  EXPECT_FALSE(files.exists("\\music\\ZELTORIN_6581.reu"));
  EXPECT_FALSE(files.exists("\\music\\ZELTORIN.reu"));
}

}  // namespace
