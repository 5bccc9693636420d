// Whole runs of the real program with names relative to its start folder:
// the start folder's own name never takes part in the split, ".." means what
// the file system makes of it, a start folder removed before the run makes a
// relative name a missing file, and neither /proc nor a start folder path
// that fits the system's limit is needed.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/proc_hiding.h"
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

// Relative names reach their folders without /proc, as in a bare container;
// an error box then shows the start folder's path as it was at the start.
TEST(start_folder_runs, relative_names_need_no_proc) {
#if defined(__SANITIZE_ADDRESS__)
  // Its runtime finds the stack's bounds in /proc and reports false faults
  // without them; the normal build runs this test.
  GTEST_SKIP() << "the address sanitizer needs /proc itself";
#endif
  if (!test_support::proc_can_be_hidden())
    GTEST_SKIP() << "this system allows no user and mount namespaces to hide /proc in";
  struct hidden_case {
    const char* start;
    std::vector<planned_track> tracks;
  };
  const std::vector<hidden_case> cases = {
      {"x.d/start dir",
       {{"a.wav", "a", 1, 15638, test_support::ramp(3000, 1), 8, "1", "1", {}},
        {"b.wav", "b", 1, 15638, test_support::ramp(2000, 5), 8, "1", "1", {}}}},
      {"a.b", {{"mono.wav", "mono", 1, 15638, test_support::ramp(4000, 3), 8, "1", "1", {}}}}};
  for (hidden_case c : cases) {
    scratch_folder folder;
    const std::vector<std::string> names = write_into(folder, c.start, c.tracks);
    process_options options;
    options.working_directory = folder.path() + c.start;
    options.proc_hidden = true;

    const process_result result = run_program_binary(names, "11x", options);

    EXPECT_EQ(result.exit_code, 0) << c.start;
    EXPECT_EQ(result.err, "") << c.start;
    const byte_vector image = read_bytes(folder.path() + c.start + "/ZELTORIN_6581.reu");
    ASSERT_EQ(image.size(), test_support::image_bytes) << c.start;
    EXPECT_EQ(test_support::first_difference(
                  image, test_support::expected_image(c.tracks, c.tracks.size())),
              std::nullopt)
        << c.start;

    const process_result missing = run_program_binary({"missing.wav"}, "n", options);
    const std::string real = std::filesystem::canonical(folder.path() + c.start).string();
    EXPECT_EQ(missing.err.substr(0, missing.err.find("\n\nContinue?")),
              "Unhandled Error #53\nopen_for_reading \"" + real + "/missing.wav\"\nFile not found")
        << c.start;
  }
}

// Folders nested deeper than a path may be long, made and removed a level at
// a time through descriptors, so that the test never names them by path.
class deep_folder {
 public:
  deep_folder(const std::string& root, const std::string& level_name, int levels)
      : name_(level_name) {
    levels_.push_back(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < levels && levels_.back() >= 0; ++level) {
      mkdirat(levels_.back(), name_.c_str(), 0755);
      levels_.push_back(openat(levels_.back(), name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
  }
  ~deep_folder() {
    for (size_t level = levels_.size() - 1; level > 0; --level) {
      remove_contents(levels_[level]);
      close(levels_[level]);
      unlinkat(levels_[level - 1], name_.c_str(), AT_REMOVEDIR);
    }
    close(levels_[0]);
  }
  deep_folder(const deep_folder&) = delete;
  deep_folder& operator=(const deep_folder&) = delete;

  bool made() const { return levels_.back() >= 0; }
  int innermost() const { return levels_.back(); }

 private:
  static void remove_contents(int folder) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (unlinkat(folder, name.c_str(), 0) == 0) continue;
      const int inner = openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (inner < 0) continue;
      remove_contents(inner);
      close(inner);
      unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    closedir(entries);
  }

  std::string name_;
  std::vector<int> levels_;
};

bool write_at(int folder, const std::string& name, const byte_vector& bytes) {
  const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written =
      file >= 0 && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(file) == 0 && written;
}

byte_vector read_at(int folder, const std::string& name) {
  byte_vector bytes;
  const int file = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  uint8_t block[65536];
  for (ssize_t got; (got = read(file, block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + got);
  close(file);
  return bytes;
}

// There the system cannot resolve "x/.." by its path, which once left ".."
// in the name: a blank title and the image in x/.
TEST(start_folder_runs, double_dots_work_in_a_start_folder_deeper_than_a_path_may_be_long) {
  scratch_folder folder;
  const std::string level = std::string(120, 'd') + ".e " + std::string(100, 'f');
  const int levels = PATH_MAX / static_cast<int>(level.size()) + 2;
  deep_folder deep(folder.path(), level, levels);
  ASSERT_TRUE(deep.made());
  ASSERT_EQ(mkdirat(deep.innermost(), "x", 0755), 0);
  std::vector<planned_track> tracks = {
      {"a.wav", "a", 1, 15638, test_support::ramp(4000, 3), 8, "1", "1", {}}};
  tracks[0].file = test_support::make_wav({}, tracks[0].samples);
  ASSERT_TRUE(write_at(deep.innermost(), "a.wav", tracks[0].file));
  process_options options;
  options.working_directory_descriptor = deep.innermost();

  const process_result result = run_program_binary({"x/../a.wav"}, "11x", options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const byte_vector image = read_at(deep.innermost(), "ZELTORIN_6581.reu");
  ASSERT_EQ(image.size(), test_support::image_bytes);
  EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(tracks, 1)),
            std::nullopt);
  EXPECT_EQ(faccessat(deep.innermost(), "x/ZELTORIN_6581.reu", F_OK, 0), -1);

  // An error box shows the start folder's whole path.
  std::string real = std::filesystem::canonical(folder.path()).string();
  for (int count = 0; count < levels; ++count) real += "/" + level;
  const process_result missing = run_program_binary({"missing.wav"}, "n", options);
  EXPECT_EQ(missing.err.substr(0, missing.err.find("\n\nContinue?")),
            "Unhandled Error #53\nopen_for_reading \"" + real + "/missing.wav\"\nFile not found");
}

}  // namespace
