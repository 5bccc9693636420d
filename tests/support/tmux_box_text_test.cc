// A text that a box wraps is read across the box's rows, as the user reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using test_support::box_text;

TEST(tmux_box_text, rows_inside_the_frame_join_into_one_line) {
  struct box_case {
    const char* name;
    std::vector<std::string> rows;
    std::string text;
  };
  // The first case traces like this: between the frames the second row holds ' open "/tmp/Mä ' and
  // the third ' dchen.wav"   '. Dropping one blank at each end and joining gives the name whole,
  // with two trailing blanks. The last case has no row with a side frame, so its text is empty.
  const std::vector<box_case> cases = {
      {"utf8_name_cut_in_a_character_pair",
       {" \u2554\u2550 Unhandled Error #53 \u2550\u2557", " \u2551 open \"/tmp/M\u00e4 \u2551",
        " \u2551 dchen.wav\"   \u2551", " \u255a\u2550\u2550\u255d"},
       "open \"/tmp/M\u00e4dchen.wav\"  "},
      {"ascii_frame", {" += Box =+", " | a<[2 |", " | Jb*.wav\" |", " +====+"}, "a<[2Jb*.wav\""},
      {"wrap_after_a_blank", {" \u2551 two  \u2551", " \u2551 words \u2551"}, "two words"},
      {"rows_without_a_frame", {"ZELTORIN v03", "-+----+-", ""}, ""},
  };
  for (const box_case& c : cases) EXPECT_EQ(box_text(c.rows), c.text) << c.name;
}

}  // namespace
