/*
 * Runs format_menu against a recording front end, with keys scripted one per poll or typed ahead
 * into a buffer. The checks cover each track's (format, table) pair, output_suffix, the number of
 * polls and the screen rows. Tracks are appended by set_tracks before each run. run_menu turns the
 * program_exit thrown when the keys run out into false, so a question that waits for an answer
 * never given shows up as a failed assertion rather than a hang.
 */
#include "settings/format_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/track_list.h"
#include "platform/keys/keys.h"
#include "platform/process/program_exit.h"
#include "support/recording_front_end.h"

namespace {

struct track_kind {
  float bit_depth;
  float channels;
};

using choices = std::pair<std::string, std::string>;  // format, table

class format_menu_test : public testing::Test {
 protected:
  // A track is appended by raising track_count first and then filling the slot that has just
  // become the last one.
  void set_tracks(const std::vector<track_kind>& kinds) {
    for (const track_kind& kind : kinds) {
      run->tracks.track_count = run->tracks.track_count + 1;
      track& t = run->tracks[run->tracks.count()];
      t.bit_depth = kind.bit_depth;
      t.channels = kind.channels;
    }
  }

  // True when the menus ended normally; false when the run was ended
  // (the keys ran out while a question waited).
  bool run_menu() {
    // program_exit is how the run ends when no key is left for a waiting question.
    try {
      format_menu(sys, *run);
      return true;
    } catch (const platform::program_exit&) {
      return false;
    }
  }

  // One (format, table) pair per track, in track order, for whole-list comparison.
  std::vector<choices> all_choices() const {
    std::vector<choices> result;
    for (int number = 1; number <= run->tracks.count(); ++number) {
      result.emplace_back(run->tracks[number].format_choice, run->tracks[number].table_choice);
    }
    return result;
  }

  // Screen rows first to last, both ends included, with row 1 at the top.
  static std::vector<std::string> rows_of(const platform::text_screen& shown, int first, int last) {
    std::vector<std::string> rows;
    for (int row = first; row <= last; ++row) rows.push_back(shown.row_text(row));
    return rows;
  }

  // sys is built on front, so every print and poll of the menus lands in front's record.
  test_support::recording_front_end front;
  platform::host sys{front, ""};
  std::unique_ptr<run_state> run = std::make_unique<run_state>();
};

// A list of tracks, the keys answering in order, the expected pair per track and the expected
// suffix.
struct menu_case {
  const char* name;
  std::vector<track_kind> tracks;
  std::vector<std::string> keys;
  std::vector<choices> expected;
  std::string suffix;
};

class menu_outcomes : public format_menu_test, public testing::WithParamInterface<menu_case> {};

// The poll count equal to the key count shows that every scripted key was read and no extra
// question was asked.
TEST_P(menu_outcomes, set_the_choices_and_the_suffix) {
  const menu_case& c = GetParam();
  set_tracks(c.tracks);
  front.script_keys(c.keys);
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(all_choices(), c.expected);
  EXPECT_EQ(run->output_suffix, c.suffix);
  EXPECT_EQ(front.polls(), static_cast<int>(c.keys.size()));
}

// The pair of a track that was never given a choice.
const choices none{"", ""};

// A 4-bit track gets the global answer too, as "global_2_reaches_4_bit_tracks" shows. "3" is
// followed by no table question, so one key answers everything. In "per_track" the 4-bit track 2
// is skipped, so the five keys answer 6, then format and table for track 1, then for track 3.
INSTANTIATE_TEST_SUITE_P(
    cases, menu_outcomes,
    testing::Values(
        menu_case{"no_8_bit_track", {{4, 1}, {4, 1}}, {}, {none, none}, ""},
        menu_case{"global_1", {{8, 1}, {8, 1}}, {"1", "2"}, {{"1", "2"}, {"1", "2"}}, "_6581"},
        menu_case{"global_2_reaches_4_bit_tracks",
                  {{8, 1}, {4, 1}},
                  {"2", "3"},
                  {{"2", "3"}, {"2", "3"}},
                  "_8580"},
        menu_case{"global_3_asks_no_table",
                  {{8, 1}, {4, 1}, {8, 2}},
                  {"3"},
                  {{"3", ""}, {"3", ""}, {"3", ""}},
                  "_FPGA"},
        menu_case{"global_4", {{8, 2}, {4, 1}}, {"4", "1"}, {{"4", "1"}, {"4", "1"}}, "_6581+8580"},
        menu_case{"global_5", {{8, 1}, {8, 2}}, {"5", "3"}, {{"5", "3"}, {"5", "3"}}, "_8580+6581"},
        menu_case{"per_track",
                  {{8, 1}, {4, 1}, {8, 2}},
                  {"6", "2", "1", "4", "3"},
                  {{"2", "1"}, none, {"4", "3"}},
                  ""},
        menu_case{"per_track_3_asks_no_table",
                  {{8, 1}, {8, 1}},
                  {"6", "3", "1", "2"},
                  {{"3", ""}, {"1", "2"}},
                  ""}),
    [](const testing::TestParamInfo<menu_case>& info) { return std::string(info.param.name); });

// The suffix is cleared, and the cursor staying on row 2 under the one line printed before shows
// that nothing was printed.
TEST_F(format_menu_test, every_track_at_4_bits_prints_nothing) {
  set_tracks({{4, 1}, {4, 1}});
  run->output_suffix = "_stale";
  sys.print_line({"last line before"});
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(front.polls(), 0);
  EXPECT_EQ(run->output_suffix, "");
  EXPECT_EQ(sys.screen().row_text(2), "");
  EXPECT_EQ(sys.screen().cursor_row(), 2);
}

// The 31 lines seen in order, starting with the line the test itself prints before the menu.
const std::vector<std::string> per_track_screen = {
    "Mit Enter Einstellung beenden und mit Konvertierung fortfahren",
    "",
    "In welches Format sollen die 8 Bit-Tracks konvertiert werden ?",
    "  1  Mahoney fuer SID 6581",
    "  2  Mahoney fuer SID 8580",
    "  3  Linear  fuer FPGASID",
    "  4  Mahoney fuer SID 6581 + 8580 (nur bei Stereotracks, bei Mono nur 6581)",
    "  5  Mahoney fuer SID 8580 + 6581 (nur bei Stereotracks, bei Mono nur 8580)",
    "  6  fuer jeden 8 Bit-Track individuell festlegen",
    "",
    "In welches Format soll Track 1 konvertiert werden ?",
    "  1  Mahoney fuer SID 6581",
    "  2  Mahoney fuer SID 8580",
    "  3  Linear  fuer FPGASID",
    "",
    "Welche Mahoney-Tabelle soll fuer Track 1 verwendet werden ?",
    "  1  256 (von 256) lineare Werte",
    "  2  128 (von 256) lineare Werte",
    "  3   64 (von 256) lineare Werte",
    "",
    "In welches Format soll Track 3 konvertiert werden ?",
    "  1  Mahoney fuer SID 6581",
    "  2  Mahoney fuer SID 8580",
    "  3  Linear  fuer FPGASID",
    "  4  Mahoney fuer SID 6581 + 8580",
    "  5  Mahoney fuer SID 8580 + 6581",
    "",
    "Welche Mahoney-Tabelle soll fuer Track 3 verwendet werden ?",
    "  1  256 (von 256) lineare Werte",
    "  2  128 (von 256) lineare Werte",
    "  3   64 (von 256) lineare Werte",
};

TEST_F(format_menu_test, per_track_screen_line_for_line) {
  set_tracks({{8, 1}, {4, 1}, {8, 2}});
  sys.print_line({per_track_screen[0]});
  front.script_keys({"6", "2", "1", "4", "3"});
  ASSERT_TRUE(run_menu());

  // 31 lines scroll: the first nine are seen at the first question, the
  // rest stay on rows 1 to 23 at the end, with the cursor under them.
  const auto& first_question = front.seen.at(0).screen;
  EXPECT_EQ(rows_of(first_question, 1, 9),
            std::vector<std::string>(per_track_screen.begin(), per_track_screen.begin() + 9));
  EXPECT_EQ(first_question.cursor_row(), 10);
  EXPECT_EQ(rows_of(sys.screen(), 1, 24), [] {
    std::vector<std::string> last(per_track_screen.begin() + 8, per_track_screen.end());
    last.push_back("");
    return last;
  }());
  EXPECT_EQ(sys.screen().cursor_row(), 24);
}

// Two mono 8-bit tracks: 4 and 5 are not listed, but 6 is, since two tracks could be set one by
// one.
TEST_F(format_menu_test, global_screen_line_for_line) {
  set_tracks({{8, 1}, {8, 1}});
  front.script_keys({"1", "2"});
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(rows_of(sys.screen(), 1, 12), (std::vector<std::string>{
                                              "",
                                              "In welches Format sollen die 8 Bit-Tracks "
                                              "konvertiert werden ?",
                                              "  1  Mahoney fuer SID 6581",
                                              "  2  Mahoney fuer SID 8580",
                                              "  3  Linear  fuer FPGASID",
                                              "  6  fuer jeden 8 Bit-Track individuell festlegen",
                                              "",
                                              "Welche Mahoney-Tabelle soll verwendet werden ?",
                                              "  1  256 (von 256) lineare Werte",
                                              "  2  128 (von 256) lineare Werte",
                                              "  3   64 (von 256) lineare Werte",
                                              "",
                                          }));
  EXPECT_EQ(sys.screen().cursor_row(), 12);
  EXPECT_EQ(sys.screen().cursor_column(), 1);
}

// With one 8-bit track, 6 is not offered, so the "6" is dropped and "3" answers. Format 3 asks no
// table, which leaves rows 6 and 7 blank, and the 4-bit track gets "3" as well.
TEST_F(format_menu_test, single_8_bit_track_offers_no_6) {
  set_tracks({{8, 1}, {4, 1}});
  front.script_keys({"6", "3"});
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(rows_of(sys.screen(), 1, 7), (std::vector<std::string>{
                                             "",
                                             "In welches Format sollen die 8 Bit-Tracks "
                                             "konvertiert werden ?",
                                             "  1  Mahoney fuer SID 6581",
                                             "  2  Mahoney fuer SID 8580",
                                             "  3  Linear  fuer FPGASID",
                                             "",
                                             "",
                                         }));
  EXPECT_EQ(all_choices(), (std::vector<choices>{{"3", ""}, {"3", ""}}));
}

// Polls 0 to 8 bring keys that the format question does not offer, so nothing is drawn between
// them. The "1" at poll 9 puts up the table question before poll 10. Then "4", "6" and "\r" are
// not table answers either, and "2" ends the menu.
TEST_F(format_menu_test, keys_not_offered_change_nothing) {
  set_tracks({{8, 1}, {8, 1}});
  front.script_keys({"4", "5", "", platform::key_enter, platform::key_up, platform::key_left, "a",
                     "7", "0", "1", "4", "6", "\r", "2"});
  ASSERT_TRUE(run_menu());

  ASSERT_EQ(front.seen.size(), 14u);
  for (size_t poll = 1; poll < front.seen.size(); ++poll) {
    if (poll == 10) continue;  // the "1" just before brought the table question
    EXPECT_EQ(front.seen[poll].changes_before, 0) << "poll " << poll;
  }
  EXPECT_GT(front.seen[10].changes_before, 0);
  EXPECT_EQ(all_choices(), (std::vector<choices>{{"1", "2"}, {"1", "2"}}));
  EXPECT_EQ(sys.screen().row_text(12), "");  // nothing echoed under the last question
}

// Track 1 is mono, so its "4" and "5" are dropped and the first "1" is its format. Track 2 is
// stereo, so its "4" is taken.
TEST_F(format_menu_test, mono_track_refuses_4_and_5_per_track) {
  set_tracks({{8, 1}, {8, 2}});
  front.script_keys({"6", "4", "5", "1", "1", "4", "2"});
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(all_choices(), (std::vector<choices>{{"1", "1"}, {"4", "2"}}));
  EXPECT_EQ(run->output_suffix, "");
}

// Traced: "6" picks per track; "4" is dropped; "3" sets track 1 with no table; "2" and "1" set
// track 2's format and table; "4" is dropped again; "3" sets track 3. That makes seven keys and
// seven polls.
TEST_F(format_menu_test, keys_typed_ahead_answer_the_questions_that_offer_them) {
  set_tracks({{8, 1}, {8, 1}, {8, 1}});
  // "4" is offered by no question for mono tracks and is dropped where it comes.
  for (const char* key : {"6", "4", "3", "2", "1", "4", "3"}) front.type_ahead(key);
  ASSERT_TRUE(run_menu());

  EXPECT_EQ(all_choices(), (std::vector<choices>{{"3", ""}, {"2", "1"}, {"3", ""}}));
  EXPECT_EQ(front.polls(), 7);
}

// Only tracks 13 and 14 are at 8 bits, so they are the only ones asked about, and the two-digit
// number must show in full within the question.
TEST_F(format_menu_test, question_for_track_14_is_52_columns) {
  std::vector<track_kind> kinds(12, track_kind{4, 1});
  kinds.push_back({8, 1});
  kinds.push_back({8, 1});
  set_tracks(kinds);
  front.script_keys({"6", "3", "3"});
  ASSERT_TRUE(run_menu());

  const std::string question = "In welches Format soll Track 14 konvertiert werden ?";
  EXPECT_EQ(question.size(), 52u);
  EXPECT_EQ(sys.screen().row_text(8), "In welches Format soll Track 13 konvertiert werden ?");
  EXPECT_EQ(sys.screen().row_text(13), question);
  EXPECT_EQ(sys.screen().row_text(14), "  1  Mahoney fuer SID 6581");
}

}  // namespace
