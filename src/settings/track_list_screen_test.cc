/*
 * Tests the interactive track list: what it draws from row 3 down, how the sizes and the total are
 * worked out, and how keys move the marker and toggle bit depths. Each test fills `tracks` through
 * `add`, scripts keys into the recording front end, and runs the screen until Enter is accepted or
 * the script runs dry. `front.seen` keeps one view per key poll, so a test can read the screen as
 * it stood before each key and whether anything changed since the previous poll. Track t always
 * stands on row t + 2, below two rows the screen leaves untouched.
 */
#include "settings/track_list_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/track_list.h"
#include "platform/keys/keys.h"
#include "platform/process/program_exit.h"
#include "support/recording_front_end.h"

namespace {

using platform::key_down;
using platform::key_enter;
using platform::key_left;
using platform::key_right;
using platform::key_up;

using test_support::recording_front_end;

// One track as a test describes it, with numbers in the float form the track model stores them;
// `switchable` becomes 1 or 0 on the track.
struct track_setup {
  std::string title;
  float channels;
  float sample_rate;
  float data_size;
  bool switchable;
};

class track_list_screen_test : public testing::Test {
 protected:
  // Every test gets the same capacity that intake sets, so the over-capacity cases land exactly
  // one byte past the limit.
  track_list_screen_test() { tracks.sample_capacity = sample_capacity_bytes; }

  // Grows the count first and then fills the new last track, so tracks are numbered from 1 in the
  // order they are added. Each one starts at 8 bits, and `switchable_count` is kept in step with
  // the flags, as intake keeps it.
  void add(const track_setup& setup) {
    tracks.track_count = tracks.track_count + 1;
    track& t = tracks[tracks.count()];
    t.title = setup.title + std::string(title_width - setup.title.size(), ' ');
    t.play_time = "00:00";
    t.channels = setup.channels;
    t.sample_rate = setup.sample_rate;
    t.data_size = setup.data_size;
    t.bit_depth = 8;
    t.switchable = setup.switchable ? 1.0f : 0.0f;
    if (setup.switchable) tracks.switchable_count = tracks.switchable_count + 1;
  }

  // Song 301 bytes mono, Intro 202 bytes mono at a switchable rate, Duet 240 bytes stereo: the
  // list that the row tables and the size assertions below trace.
  void add_worked_example() {
    add({"Song", 1, 15638, 301, false});
    add({"Intro", 1, 5864, 202, true});
    add({"Duet", 2, 11728, 240, false});
  }

  // True when the screen ended normally; false when the run was ended
  // (the key script ran dry).
  bool run_screen() {
    // The recording front end ends the program once it runs out of scripted keys. That surfaces
    // here as `program_exit`, so a screen that refuses Enter shows up as false instead of hanging.
    try {
      track_list_screen(sys, tracks);
      return true;
    } catch (const platform::program_exit&) {
      return false;
    }
  }

  const platform::text_screen& screen() const { return sys.screen(); }

  // The row whose column 1 shows ">", or 0.
  static int marked_row(const platform::text_screen& shown) {
    // Scans every row from the top, so a screen with no marker gives 0.
    for (int row = 1; row <= platform::screen_rows; ++row) {
      if (shown.at(row, 1).character == '>') return row;
    }
    return 0;
  }

  recording_front_end front;
  platform::host sys{front, ""};
  track_list tracks;
};

// The worked example after Intro is switched to 4 bits. 202 halves to 101, the running total 301 +
// 101 = 402 is even, so no alignment byte goes in before stereo Duet, and the total is 402 + 240 =
// 642.
const std::vector<std::string> worked_example_rows = {
    "",
    "",
    " 01 Song                           00:00 Mono   8 Bit, 15638 Hz      301 Bytes",
    ">02 Intro                          00:00 Mono   4 Bit,  5864 Hz      101 Bytes<",
    " 03 Duet                           00:00 Stereo 8 Bit, 11728 Hz      240 Bytes",
    "                                                                --------",
    "                                                                     642 Bytes",
    "",
    "Mit Cursor hoch/runter zum naechsten einstellbaren Track springen",
    "Mit Cursor links/rechts zwischen 8 und 4 Bit wechseln",
    "Mit Enter Einstellung beenden und mit Konvertierung fortfahren",
    "",
};

// Trailing blanks are not part of `row_text`, so an empty string stands for a blank row.
std::vector<std::string> rows_of(const platform::text_screen& shown, int last_row) {
  std::vector<std::string> rows;
  for (int row = 1; row <= last_row; ++row) rows.push_back(shown.row_text(row));
  return rows;
}

// At 8 bits the running total before Duet is 301 + 202 = 503. That is odd, so Intro reserves 203,
// and the total is 504 + 240 = 744.
TEST_F(track_list_screen_test, worked_example_before_the_toggle_has_the_alignment_byte) {
  add_worked_example();
  front.script_keys({key_enter});
  ASSERT_TRUE(run_screen());

  std::vector<std::string> expected = worked_example_rows;
  expected[3] = ">02 Intro                          00:00 Mono   8 Bit,  5864 Hz      203 Bytes<";
  expected[6] = "                                                                     744 Bytes";
  EXPECT_EQ(rows_of(screen(), 12), expected);
  EXPECT_EQ(tracks[2].stored_size, 202);
  EXPECT_EQ(tracks[2].reserved_size, 203);
  EXPECT_EQ(tracks.reserved_total, 744);
}

TEST_F(track_list_screen_test, worked_example_after_switching_intro_to_4_bits) {
  add_worked_example();
  front.script_keys({key_left, key_enter});
  ASSERT_TRUE(run_screen());

  EXPECT_EQ(rows_of(screen(), 12), worked_example_rows);
  EXPECT_EQ(tracks[2].bit_depth, 4.0f);
  EXPECT_EQ(tracks[1].reserved_size, 301);
  EXPECT_EQ(tracks[2].stored_size, 101);
  EXPECT_EQ(tracks[2].reserved_size, 101);
  EXPECT_EQ(tracks[3].reserved_size, 240);
  EXPECT_EQ(tracks.reserved_total, 642);
  // Enter leaves the cursor under the Enter hint, in column 1.
  EXPECT_EQ(screen().cursor_row(), 12);
  EXPECT_EQ(screen().cursor_column(), 1);
  for (int column = 1; column <= 80; ++column) {
    // The total row stays in the normal colour 7 because 642 fits the capacity.
    EXPECT_EQ(screen().at(7, column).foreground, 7) << "column " << column;
  }
}

class second_toggle : public track_list_screen_test,
                      public testing::WithParamInterface<std::string> {};

// Either arrow key toggles, so a second press of left or of right brings Intro back to 8 bits and
// 203 reserved bytes.
TEST_P(second_toggle, brings_the_track_back_to_8_bits_and_its_alignment_byte) {
  add_worked_example();
  front.script_keys({key_left, GetParam(), key_enter});
  ASSERT_TRUE(run_screen());

  EXPECT_EQ(tracks[2].bit_depth, 8.0f);
  EXPECT_EQ(tracks[2].reserved_size, 203);
  EXPECT_EQ(screen().row_text(4),
            ">02 Intro                          00:00 Mono   8 Bit,  5864 Hz      203 Bytes<");
  EXPECT_EQ(screen().row_text(7),
            "                                                                     744 Bytes");
}

INSTANTIATE_TEST_SUITE_P(keys, second_toggle, testing::Values(key_left, key_right));

// A total equal to the capacity still counts as fitting. The Enter hint shows, the total is drawn
// in colour 7, and the first Enter ends the screen after a single poll without touching the bit
// depth.
TEST_F(track_list_screen_test, total_at_exactly_the_capacity_fits) {
  add({"Big", 1, 7819, 16776512, true});
  front.script_keys({key_enter});
  ASSERT_TRUE(run_screen());

  EXPECT_EQ(screen().row_text(5),
            "                                                                16776512 Bytes");
  for (int column = 1; column <= 78; ++column) {
    EXPECT_EQ(screen().at(5, column).foreground, 7) << "column " << column;
  }
  EXPECT_EQ(screen().row_text(9), "Mit Enter Einstellung beenden und mit Konvertierung fortfahren");
  EXPECT_EQ(front.polls(), 1);
  EXPECT_EQ(tracks[1].bit_depth, 8.0f);
}

// One byte over: the total turns colour 12 and the Enter hint is left out. Enter is refused but
// still redraws, and the second poll finds the script empty.
TEST_F(track_list_screen_test, one_byte_over_the_capacity_warns_and_enter_only_redraws) {
  add({"Big", 1, 7819, 16776513, true});
  front.script_keys({key_enter});
  EXPECT_FALSE(run_screen());  // Enter did not end the screen; the script ran dry.

  ASSERT_EQ(front.seen.size(), 2u);
  EXPECT_GT(front.seen[1].changes_before, 0);  // the redraw after the refused Enter
  for (const auto& view : front.seen) {
    const platform::text_screen& shown = view.screen;
    EXPECT_EQ(shown.row_text(5),
              "                                                                16776513 Bytes");
    for (int column = 1; column <= 78; ++column) {
      EXPECT_EQ(shown.at(5, column).foreground, 12) << "column " << column;
    }
    EXPECT_EQ(shown.row_text(9), "");
    EXPECT_EQ(shown.at(9, 1).foreground, 7);
    EXPECT_EQ(shown.at(4, 65).foreground, 7);
  }
}

// Switching the only track to 4 bits gives 16776513 / 2 = 8388256.5, reserved as 8388257. That
// fits, so the hint appears. Switching back puts the total over again and the hint row is blanked.
TEST_F(track_list_screen_test, enter_hint_comes_and_goes_with_the_total) {
  add({"Big", 1, 7819, 16776513, true});
  front.script_keys({key_left, key_right, key_left, key_enter});
  ASSERT_TRUE(run_screen());

  ASSERT_EQ(front.seen.size(), 4u);
  const std::string enter_hint = "Mit Enter Einstellung beenden und mit Konvertierung fortfahren";
  EXPECT_EQ(front.seen[0].screen.row_text(9), "");
  EXPECT_EQ(front.seen[1].screen.row_text(9), enter_hint);
  EXPECT_EQ(front.seen[1].screen.row_text(5),
            "                                                                 8388257 Bytes");
  EXPECT_EQ(front.seen[1].screen.at(5, 1).foreground, 7);
  EXPECT_EQ(front.seen[2].screen.row_text(9), "");  // the 79 blanks wipe the hint
  EXPECT_EQ(front.seen[2].screen.at(5, 1).foreground, 12);
  EXPECT_EQ(screen().row_text(9), enter_hint);
  EXPECT_EQ(tracks[1].bit_depth, 4.0f);
  EXPECT_EQ(tracks.reserved_total, 8388257);
}

// Only tracks 2 and 4 (rows 4 and 6) are switchable. Up from track 2 wraps to track 4 and down
// from track 4 wraps to track 2, and the closing `<` in column 79 follows the marker.
TEST_F(track_list_screen_test, marker_wraps_over_switchable_tracks_only) {
  add({"One", 1, 15638, 10, false});
  add({"Two", 1, 7819, 10, true});
  add({"Three", 2, 11728, 10, false});
  add({"Four", 1, 5864, 10, true});
  add({"Five", 1, 15638, 10, false});
  front.script_keys({key_up, key_up, key_down, key_down, key_enter});
  ASSERT_TRUE(run_screen());

  std::vector<int> marked;
  for (const auto& view : front.seen) marked.push_back(marked_row(view.screen));
  // Track t is on row t + 2.
  EXPECT_EQ(marked, (std::vector<int>{4, 6, 4, 6, 4}));
  for (const auto& view : front.seen) {
    const int row = marked_row(view.screen);
    EXPECT_EQ(view.screen.at(row, 79).character, '<');
    for (int other = 3; other <= 7; ++other) {
      if (other != row) {
        EXPECT_EQ(view.screen.at(other, 79).character, ' ') << "row " << other;
      }
    }
  }
}

// With one switchable track, up and down leave the marker where it is, yet each still redraws the
// list.
TEST_F(track_list_screen_test, single_switchable_track_keeps_the_marker_and_redraws) {
  add({"One", 1, 15638, 10, false});
  add({"Two", 1, 7819, 10, true});
  add({"Three", 1, 15638, 10, false});
  front.script_keys({key_up, key_down, key_enter});
  ASSERT_TRUE(run_screen());

  ASSERT_EQ(front.seen.size(), 3u);
  for (const auto& view : front.seen) EXPECT_EQ(marked_row(view.screen), 4);
  EXPECT_GT(front.seen[1].changes_before, 0);
  EXPECT_GT(front.seen[2].changes_before, 0);
}

// Keys the screen does not know, including an empty read and two-byte extended codes, change
// nothing and cause no redraw, so every poll after the first sees zero changes.
TEST_F(track_list_screen_test, other_keys_are_dropped_without_a_redraw) {
  add_worked_example();
  front.script_keys(
      {"", "x", "8", " ", std::string("\0G", 2), std::string("\0;", 2), "\n", key_enter});
  ASSERT_TRUE(run_screen());

  ASSERT_EQ(front.seen.size(), 8u);
  for (size_t i = 1; i < front.seen.size(); ++i) {
    EXPECT_EQ(front.seen[i].changes_before, 0) << "poll " << i;
  }
  EXPECT_EQ(tracks[2].bit_depth, 8.0f);
  EXPECT_EQ(marked_row(screen()), 4);
}

// No switchable track, so no key is read and no hints are drawn. Song's 301 bytes before stereo
// Duet are odd and reserve 302, and the total is 302 + 240 = 542. The cursor ends in column 1 of
// row 7, just under the total.
TEST_F(track_list_screen_test, without_switchable_tracks_it_draws_once_and_reads_no_key) {
  add({"Song", 1, 15638, 301, false});
  add({"Duet", 2, 11728, 240, false});
  front.script_keys({key_enter});
  ASSERT_TRUE(run_screen());

  EXPECT_EQ(front.polls(), 0);
  EXPECT_EQ(rows_of(screen(), 8),
            (std::vector<std::string>{
                "",
                "",
                " 01 Song                           00:00 Mono   8 Bit, 15638 Hz      302 Bytes",
                " 02 Duet                           00:00 Stereo 8 Bit, 11728 Hz      240 Bytes",
                "                                                                --------",
                "                                                                     542 Bytes",
                "",
                "",
            }));
  EXPECT_EQ(screen().cursor_row(), 7);
  EXPECT_EQ(screen().cursor_column(), 1);
}

// Fourteen tracks use rows 3 to 16, and the dashes, total, blank row and three hints reach row 22.
// Because of that the two rows above are kept and the screen does not scroll.
TEST_F(track_list_screen_test, fourteen_tracks_fill_rows_3_to_22_without_scrolling) {
  sys.print_line({"first banner row"});
  sys.print_line({"second banner row"});
  for (int number = 1; number <= max_tracks; ++number) {
    add({"Track " + std::to_string(number), 1, 7819, 1000, number == 14});
  }
  front.script_keys({key_enter});
  ASSERT_TRUE(run_screen());

  EXPECT_EQ(screen().row_text(1), "first banner row");
  EXPECT_EQ(screen().row_text(2), "second banner row");
  EXPECT_EQ(screen().row_text(3).substr(0, 12), " 01 Track 1 ");
  EXPECT_EQ(screen().row_text(16).substr(0, 13), ">14 Track 14 ");
  EXPECT_EQ(screen().row_text(18),
            "                                                                   14000 Bytes");
  EXPECT_EQ(screen().row_text(22),
            "Mit Enter Einstellung beenden und mit Konvertierung fortfahren");
  EXPECT_EQ(screen().row_text(23), "");
  EXPECT_EQ(screen().cursor_row(), 23);
}

// `size_columns` holds the eight columns of the track line that carry the size, right-aligned.
struct size_case {
  float data_size;
  float bit_depth;
  int32_t stored_size;
  const char* size_columns;  // columns 65 to 72 of the track line
};

class stored_sizes : public track_list_screen_test,
                     public testing::WithParamInterface<size_case> {};

// Calls `draw_track_list` directly, with the marker on track 1, so the sizes are checked without
// reading any key.
TEST_P(stored_sizes, follow_the_rounding_of_single_precision) {
  add({"Solo", 1, 7819, GetParam().data_size, true});
  tracks[1].bit_depth = GetParam().bit_depth;
  draw_track_list(sys, tracks, 1);

  EXPECT_EQ(tracks[1].stored_size, GetParam().stored_size);
  EXPECT_EQ(tracks[1].reserved_size, GetParam().stored_size);
  EXPECT_EQ(tracks.reserved_total, GetParam().stored_size);
  EXPECT_EQ(screen().row_text(3).substr(64, 8), GetParam().size_columns);
}

// At 4 bits the size is halved and rounded up: 701 gives 351 and 1 gives 1. 16777215 / 2 =
// 8388607.5 becomes 8388608. 16777219 is held as 16777220 in single precision, so at 8 bits that
// is what gets stored.
INSTANTIATE_TEST_SUITE_P(cases, stored_sizes,
                         testing::Values(size_case{701, 4, 351, "     351"},
                                         size_case{700, 4, 350, "     350"},
                                         size_case{1, 4, 1, "       1"},
                                         size_case{0, 4, 0, "       0"},
                                         size_case{16777215, 4, 8388608, " 8388608"},
                                         // 16777217 is held as 16777216 in single precision.
                                         size_case{16777217.0f, 4, 8388608, " 8388608"},
                                         size_case{16777217.0f, 8, 16777216, "16777216"},
                                         size_case{16777219.0f, 8, 16777220, "16777220"}));

// An alignment byte is added only when the running total after a track is odd and the next track
// is stereo. Here A and C take one byte each, and the total is 4 + 5 + 5 + 6 + 7 = 27.
TEST_F(track_list_screen_test, alignment_byte_only_before_a_stereo_track_at_an_odd_total) {
  add({"A", 1, 15638, 3, false});  // 3 odd, stereo next: one byte
  add({"B", 2, 11728, 5, false});  // 4 + 5 odd, but mono next
  add({"C", 1, 15638, 4, false});  // 9 + 4 odd, stereo next: one byte
  add({"D", 2, 11728, 6, false});  // 14 + 6 even
  add({"E", 2, 11728, 7, false});  // last: never
  track_list_screen(sys, tracks);

  std::vector<int32_t> reserved;
  for (int number = 1; number <= 5; ++number) reserved.push_back(tracks[number].reserved_size);
  EXPECT_EQ(reserved, (std::vector<int32_t>{4, 5, 5, 6, 7}));
  EXPECT_EQ(tracks.reserved_total, 27);
  EXPECT_EQ(screen().row_text(9),
            "                                                                      27 Bytes");
}

}  // namespace
