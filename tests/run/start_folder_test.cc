// Whole runs of the real program with names relative to its start folder:
// the start folder's own name never takes part in the split, ".." means what
// the file system makes of it, and a start folder removed before the run
// makes a relative name a missing file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::byte_vector;
using test_support::planned_track;
using test_support::process_options;
using test_support::process_result;
using test_support::read_bytes;
using test_support::run_program_binary;
using test_support::scratch_folder;

// The tracks' files written into `sub` of the folder; gives their bare names.
std::vector<std::string> write_into(const scratch_folder& folder, const std::string& sub,
                                    std::vector<planned_track>& tracks) {
  std::filesystem::create_directories(folder.path() + sub);
  scratch_folder unused;
  test_support::write_inputs(unused, tracks);
  std::vector<std::string> names;
  for (const planned_track& t : tracks) {
    folder.write_file(sub + "/" + t.file_name, t.file);
    names.push_back(t.file_name);
  }
  return names;
}

process_result run_in(const std::string& folder, const std::vector<std::string>& arguments,
                      const std::string& keys) {
  process_options options;
  options.working_directory = folder;
  return run_program_binary(arguments, keys, options);
}

// Dots, blanks and a colon in the start folder's name once took the split
// apart there: files went missing and every title became the folder's name.
TEST(start_folder_runs, relative_names_give_the_same_run_in_any_start_folder) {
  const std::string image_name = "ZELTORIN_6581+8580.reu";
  scratch_folder folder;
  std::vector<planned_track> tracks = test_support::three_tracks();
  const std::vector<std::string> names = write_into(folder, "music", tracks);
  write_into(folder, "take.v2 mix:a", tracks);

  const process_result plain =
      run_in(folder.path() + "music", names, test_support::three_track_keys);
  const process_result dotted =
      run_in(folder.path() + "take.v2 mix:a", names, test_support::three_track_keys);

  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(dotted.err, "");
  EXPECT_EQ(dotted.rows(), plain.rows());
  ASSERT_EQ(plain.rows().size(), 25u);
  // The titles in the image are the files' own names.
  const byte_vector expected = test_support::expected_image(tracks, tracks.size());
  for (const char* sub : {"music/", "take.v2 mix:a/"}) {
    const byte_vector image = read_bytes(folder.path() + sub + image_name);
    ASSERT_EQ(image.size(), test_support::image_bytes) << sub;
    EXPECT_EQ(test_support::first_difference(image, expected), std::nullopt) << sub;
  }
}

// music/link -> ../other/dir, so "link/.." is other/, as `ls link/..` shows.
TEST(start_folder_runs, double_dots_after_a_link_lead_where_the_file_system_says) {
  const std::string image_name = "ZELTORIN_6581.reu";
  scratch_folder folder;
  std::vector<planned_track> other = {
      {"song.wav", "song", 1, 15638, test_support::ramp(2000, 3), 8, "1", "1", {}}};
  std::vector<planned_track> music = {
      {"song.wav", "song", 1, 15638, test_support::ramp(5000, 1), 8, "1", "1", {}}};
  write_into(folder, "other", other);
  write_into(folder, "music", music);
  std::filesystem::create_directories(folder.path() + "other/dir");
  std::filesystem::create_directory_symlink("../other/dir", folder.path() + "music/link");
  const byte_vector old_image(1000, 0x55);
  folder.write_file("music/" + image_name, old_image);

  for (const std::string& argument :
       {std::string("link/../song.wav"), folder.path() + "music/link/../song.wav"}) {
    std::filesystem::remove(folder.path() + "other/" + image_name);
    const process_result result = run_in(folder.path() + "music", {argument}, "11x");
    EXPECT_EQ(result.err, "") << argument;
    EXPECT_EQ(read_bytes(folder.path() + "music/" + image_name), old_image) << argument;
    const byte_vector image = read_bytes(folder.path() + "other/" + image_name);
    ASSERT_EQ(image.size(), test_support::image_bytes) << argument;
    EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(other, 1)),
              std::nullopt)
        << argument;
  }
}

TEST(start_folder_runs, a_removed_start_folder_makes_a_relative_name_a_missing_file) {
  scratch_folder folder;
  std::filesystem::create_directories(folder.path() + "gone");
  process_options options;
  options.working_directory = folder.path() + "gone";
  options.working_directory_removed = true;
  const process_result result = run_program_binary({"a.wav"}, "nx", options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "Unhandled Error #53");
  EXPECT_NE(result.err.find(folder.path() + "gone (deleted)/a.wav"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("\nFile not found\n"), std::string::npos) << result.err;
  ASSERT_GE(result.rows().size(), 3u);
  EXPECT_NE(result.rows()[2], "Bitte die zu konvertierende(n) wav-Datei(en)");
}

}  // namespace
