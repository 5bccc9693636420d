#include "platform/argument_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(argument_text, joins_absolute_paths_with_backslashes_and_single_blanks) {
  EXPECT_EQ(argument_text_from({"a.wav", "../other/b.wav", "/abs/c.wav"}, "/home/user/music"),
            "\\home\\user\\music\\a.wav \\home\\user\\other\\b.wav \\abs\\c.wav");
}

TEST(argument_text, dot_folders_are_normalised_away) {
  // "./a.wav" would otherwise put a dot in front of the file's own name.
  EXPECT_EQ(argument_text_from({"./a.wav"}, "/tmp"), "\\tmp\\a.wav");
}

TEST(argument_text, is_empty_without_arguments) {
  EXPECT_EQ(argument_text_from({}, "/tmp"), "");
}

}  // namespace
}  // namespace platform
