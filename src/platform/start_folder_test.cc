/*
 * Checks that shown_path replaces the alias with the real start folder only as a whole folder
 * name, and that the spelling for relative names holds no dot, colon or blank yet names the
 * current folder.
 */
#include "platform/start_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

TEST(start_folder, an_error_box_shows_the_real_start_folder_for_the_alias) {
  const std::string start = std::filesystem::current_path().string();
  const std::string alias(start_folder_alias);
  EXPECT_EQ(start_folder_path(), start);
  EXPECT_EQ(shown_path(alias + "/a b.wav"), start + "/a b.wav");
  EXPECT_EQ(shown_path(alias), start);
  // Only the alias as a whole folder name is replaced.
  EXPECT_EQ(shown_path(alias + "x/a.wav"), alias + "x/a.wav");
  EXPECT_EQ(shown_path("/tmp/a.wav"), "/tmp/a.wav");
}

TEST(start_folder, relative_names_are_spelled_without_the_start_folders_name) {
  const std::string spelling = start_folder_spelling();
  // Any dot, colon or blank in the spelling would let the name split cut through it.
  EXPECT_EQ(spelling.find_first_of(".: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::equivalent(spelling, std::filesystem::current_path()));
}

}  // namespace
}  // namespace platform
