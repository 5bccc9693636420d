#include "platform/screen/enlarge_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

using lines = std::vector<std::string>;

TEST(enlarge_message, one_line_where_it_fits) {
  const lines one = {"Please enlarge the terminal to at least 80 x 25 characters."};
  EXPECT_EQ(enlarge_message_lines(79), one);
  EXPECT_EQ(enlarge_message_lines(60), one);
}

TEST(enlarge_message, wraps_between_words_and_keeps_the_size_whole) {
  EXPECT_EQ(enlarge_message_lines(20),
            (lines{"Please enlarge the", "terminal to at least", "80 x 25 characters."}));
  EXPECT_EQ(enlarge_message_lines(8), (lines{"Please", "enlarge", "the", "terminal", "to at",
                                             "least", "80 x 25", "characte", "rs."}));
  // Too narrow for the size as one: its parts still share a line where they can.
  EXPECT_EQ(enlarge_message_lines(5),
            (lines{"Pleas", "e", "enlar", "ge", "the", "termi", "nal", "to at", "least", "80 x",
                   "25", "chara", "cters", "."}));
}

// However narrow: every line fits, and the size asked for is all there, in order.
TEST(enlarge_message, every_width_shows_the_size_asked_for) {
  for (int width = -1; width <= 80; ++width) {
    std::string all;
    for (const std::string& line : enlarge_message_lines(width)) {
      EXPECT_LE(static_cast<int>(line.size()), std::max(width, 1)) << width;
      EXPECT_FALSE(line.empty()) << width;
      all += line;
    }
    EXPECT_NE(all.find("80"), std::string::npos) << width;
    EXPECT_LT(all.find("80"), all.find("25")) << width;
    EXPECT_NE(all.find("characters"), std::string::npos) << width;
  }
}

}  // namespace
}  // namespace platform
