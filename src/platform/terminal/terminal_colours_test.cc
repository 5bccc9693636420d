#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/screen/text_screen.h"

namespace platform {
namespace {

struct pair_case {
  const char* name;
  colour_mode mode;
  int colours;
  int pairs;  // the fewest colour pairs a terminal of this mode has
};

class terminal_colour_pair_cases : public testing::TestWithParam<pair_case> {};

// Pair 0 cannot be defined: it has to be the normal text, and every other
// combination needs a pair of its own within what the terminal has.
TEST_P(terminal_colour_pair_cases, every_combination_has_its_own_pair_and_normal_text_is_pair_0) {
  const pair_case& terminal = GetParam();
  EXPECT_EQ(pair_number(normal_foreground, normal_background, terminal.mode), 0);
  std::set<short> used;
  for (int background = 0; background < terminal.colours; ++background) {
    for (int foreground = 0; foreground < terminal.colours; ++foreground) {
      const short pair = pair_number(foreground, background, terminal.mode);
      EXPECT_GE(pair, 0);
      EXPECT_LT(pair, terminal.pairs);
      EXPECT_TRUE(used.insert(pair).second) << foreground << " on " << background;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(modes, terminal_colour_pair_cases,
                         testing::Values(pair_case{"sixteen", colour_mode::sixteen, 16, 256},
                                         pair_case{"eight", colour_mode::eight, 8, 64}),
                         [](const testing::TestParamInfo<pair_case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace platform
