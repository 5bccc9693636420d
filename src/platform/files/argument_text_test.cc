#include "platform/files/argument_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The expected text with each "|" standing for the start folder's spelling.
std::string from_start(const std::string& expected, const folder_table& folders) {
  const std::string start = backslashed(folders.start_spelling());
  std::string text;
  for (char c : expected) text += c == '|' ? start : std::string(1, c);
  return text;
}

struct spelling_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* text;
};

class argument_spelling : public testing::TestWithParam<spelling_case> {};

// No ".." in these: the start folder is only spelled, nothing is opened.
TEST_P(argument_spelling, relative_names_are_spelled_from_the_start_folder) {
  folder_table folders;
  EXPECT_EQ(argument_text_from(GetParam().arguments, folders),
            from_start(GetParam().text, folders));
}

INSTANTIATE_TEST_SUITE_P(
    cases, argument_spelling,
    testing::Values(
        spelling_case{"none", {}, ""},
        spelling_case{"bare_names", {"01 Intro.wav", "b.wav"}, "|01 Intro.wav |b.wav"},
        spelling_case{"sub_folder", {"sub dir/a.wav"}, "|sub dir\\a.wav"},
        // "./a.wav" would otherwise put a dot in front of the file's own name.
        spelling_case{"dot_folders_left_out", {"./a.wav", "x/./y//b.wav"}, "|a.wav |x\\y\\b.wav"},
        spelling_case{
            "dotted_folders_typed_as_they_are", {"album.2023/x.wav"}, "|album.2023\\x.wav"},
        spelling_case{"absolute_kept", {"/take.v2/c.wav", "/d.wav"}, "\\take.v2\\c.wav \\d.wav"},
        spelling_case{"absolute_mixed_with_relative", {"/m/a.wav", "b.wav"}, "\\m\\a.wav |b.wav"}),
    [](const testing::TestParamInfo<spelling_case>& info) { return info.param.name; });

// The folder a typed ".." leads to is spelled by a token of its own, one per
// typed folder, so that none of its names, nor those above it, enter the text.
TEST(argument_text, a_typed_folder_holding_double_dots_is_spelled_by_its_own_token) {
  folder_table folders;
  const std::string text =
      argument_text_from({"../old.v2/a.wav", "x.d/../b.wav", "../old.v2/c.wav", "d.wav"}, folders);
  const std::string old_folder = backslashed(folders.spelling_of("../old.v2"));
  const std::string x_folder = backslashed(folders.spelling_of("x.d/.."));
  EXPECT_EQ(text, old_folder + "a.wav " + x_folder + "b.wav " + old_folder + "c.wav " +
                      backslashed(folders.start_spelling()) + "d.wav");
  EXPECT_NE(old_folder, x_folder);
  EXPECT_NE(old_folder, backslashed(folders.start_spelling()));
}

}  // namespace
}  // namespace platform
