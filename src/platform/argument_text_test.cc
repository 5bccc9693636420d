#include "platform/argument_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace platform {
namespace {

struct spelling_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* text;
};

class argument_spelling : public testing::TestWithParam<spelling_case> {};

// No ".." in these: nothing is looked up, the start folder is only spelled.
TEST_P(argument_spelling, relative_names_are_spelled_from_the_start_folder) {
  EXPECT_EQ(argument_text_from(GetParam().arguments, "/S"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    cases, argument_spelling,
    testing::Values(
        spelling_case{"none", {}, ""},
        spelling_case{"bare_names", {"01 Intro.wav", "b.wav"}, "\\S\\01 Intro.wav \\S\\b.wav"},
        spelling_case{"sub_folder", {"sub dir/a.wav"}, "\\S\\sub dir\\a.wav"},
        // "./a.wav" would otherwise put a dot in front of the file's own name.
        spelling_case{
            "dot_folders_left_out", {"./a.wav", "x/./y//b.wav"}, "\\S\\a.wav \\S\\x\\y\\b.wav"},
        spelling_case{"absolute_kept", {"/take.v2/c.wav", "/d.wav"}, "\\take.v2\\c.wav \\d.wav"}),
    [](const testing::TestParamInfo<spelling_case>& info) { return info.param.name; });

TEST(argument_text, without_a_start_folder_a_relative_name_stays_as_typed) {
  EXPECT_EQ(argument_text_from({"./a.wav"}, ""), "a.wav");
}

// Back in the test's start folder when the test ends.
class inside_folder {
 public:
  explicit inside_folder(const std::string& path) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~inside_folder() { std::filesystem::current_path(before_); }
  inside_folder(const inside_folder&) = delete;
  inside_folder& operator=(const inside_folder&) = delete;

 private:
  std::filesystem::path before_;
};

std::string backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// music/link -> ../other/dir: "link/.." is other/, as `ls link/..` shows, not music/.
TEST(argument_text, double_dots_follow_the_link_before_them) {
  test_support::scratch_folder folder;
  const std::filesystem::path root = std::filesystem::canonical(folder.path());
  std::filesystem::create_directories(root / "music/sub");
  std::filesystem::create_directories(root / "other/dir");
  std::filesystem::create_directory_symlink("../other/dir", root / "music/link");
  const std::string other = backslashed((root / "other").string());

  inside_folder in_music((root / "music").string());
  EXPECT_EQ(argument_text_from({"link/../song.wav"}, "/S"), other + "\\song.wav");
  EXPECT_EQ(argument_text_from({(root / "music/link/../song.wav").string()}, "/S"),
            other + "\\song.wav");
  // Inside the start folder, the resolved folder is spelled from it again.
  EXPECT_EQ(argument_text_from({"link/../../music/a.wav", "sub/../b.wav"}, "/S"),
            "\\S\\a.wav \\S\\b.wav");
  // A folder that cannot be resolved stays as typed, for the open to fail on.
  EXPECT_EQ(argument_text_from({"missing/../c.wav"}, "/S"), "\\S\\missing\\..\\c.wav");
}

}  // namespace
}  // namespace platform
