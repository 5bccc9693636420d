// Whole runs of the real program with relative names that hold "..", a dot in
// a typed folder or a colon: the folders above the start folder never take
// part in the split, the image lands in a folder the name leads to, and no
// error box shows anything but real paths.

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
using test_support::run_program_binary;
using test_support::scratch_folder;

const std::string image_name = "ZELTORIN_6581.reu";

// Every image anywhere under the folder, by its path under it.
std::vector<std::string> images_under(const scratch_folder& folder) {
  std::vector<std::string> images;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (entry.path().filename().string().starts_with("ZELTORIN"))
      images.push_back(entry.path().string().substr(folder.path().size()));
  }
  return images;
}

struct landing_case {
  const char* name;
  const char* start;  // the start folder, under the scratch folder
  const char* file;   // where the recording lies, under the scratch folder
  const char* argument;
  const char* title;
  const char* image_folder;  // where the image belongs, under the scratch folder
};

class relative_name_runs : public testing::TestWithParam<landing_case> {};

TEST_P(relative_name_runs, take_the_title_from_the_name_and_write_the_image_where_it_leads) {
  const landing_case& c = GetParam();
  scratch_folder folder;
  std::filesystem::create_directories(folder.path() + c.start);
  std::vector<planned_track> tracks = {
      {c.file, c.title, 1, 15638, test_support::ramp(4000, 3), 8, "1", "1", {}}};
  tracks[0].file = test_support::make_wav({}, tracks[0].samples);
  std::filesystem::create_directories(std::filesystem::path(folder.path() + c.file).parent_path());
  folder.write_file(c.file, tracks[0].file);
  process_options options;
  options.working_directory = folder.path() + c.start;

  const process_result result = run_program_binary({c.argument}, "11x", options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(images_under(folder), std::vector<std::string>{c.image_folder + image_name});
  const byte_vector image = test_support::read_bytes(folder.path() + c.image_folder + image_name);
  ASSERT_EQ(image.size(), test_support::image_bytes);
  EXPECT_EQ(test_support::first_difference(image, test_support::expected_image(tracks, 1)),
            std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    cases, relative_name_runs,
    testing::Values(
        // The dot in "jane.doe" once cut the name there: title "jane", image
        // into the folder above it.
        landing_case{"double_dots_to_a_folder_beside_the_start", "jane.doe/music/new",
                     "jane.doe/music/old/a.wav", "../old/a.wav", "a", "jane.doe/music/old/"},
        // Nor does a dot in the folders that ".." leads through.
        landing_case{"double_dots_to_a_dotted_folder", "jane.doe/music/new",
                     "jane.doe/music/old.v2/a.wav", "../old.v2/a.wav", "a",
                     "jane.doe/music/old.v2/"},
        landing_case{"double_dots_to_the_folder_above_the_start", "jane.doe/music/sub",
                     "jane.doe/music/song.wav", "../song.wav", "song", "jane.doe/music/"},
        // A dot in a typed folder counts as it does in a full path: the name
        // is taken apart there, and the image goes one folder up.
        landing_case{"dot_in_a_typed_folder", "start", "start/album.2023/x.wav", "album.2023/x.wav",
                     "album", "start/"},
        // A colon takes the name apart three characters before it, never
        // further up than the start folder.
        landing_case{"colon_early_in_the_name", "start", "start/a:b.wav", "a:b.wav", "", "start/"},
        landing_case{"colon_early_in_a_name_in_a_typed_folder", "start", "start/sub/a:b.wav",
                     "sub/a:b.wav", "su", "start/"},
        landing_case{"colon_later_in_a_name_in_a_typed_folder", "start", "start/sub/abcd:e.wav",
                     "sub/abcd:e.wav", "a", "start/sub/"},
        landing_case{"colon_after_double_dots", "jane.doe/music/new", "jane.doe/music/x:y.wav",
                     "../x:y.wav", "", "jane.doe/music/"}),
    [](const testing::TestParamInfo<landing_case>& info) { return info.param.name; });

std::string box(const std::string& number, const std::string& place, const std::string& message) {
  return "Unhandled Error #" + number + "\n" + place + "\n" + message +
         "\n\nContinue?\nY / Enter = Yes      N = No\n";
}

// A missing file names its real place, whatever the name holds; the split's
// way of spelling the start folder never shows.
TEST(relative_name_runs, a_missing_file_is_shown_at_its_real_path) {
  struct missing_case {
    const char* argument;
    const char* shown;  // under the scratch folder
    const char* number;
    const char* message;
  };
  scratch_folder folder;
  std::filesystem::create_directories(folder.path() + "start");
  const std::string real = std::filesystem::canonical(folder.path()).string() + "/";
  for (const missing_case& c :
       {missing_case{"x:y.wav", "start/x:y.wav", "53", "File not found"},
        missing_case{"sub/a:b.wav", "start/sub/a:b.wav", "76", "Path not found"},
        missing_case{"../c.wav", "c.wav", "53", "File not found"},
        missing_case{"nowhere/../d.wav", "start/nowhere/../d.wav", "76", "Path not found"}}) {
    process_options options;
    options.working_directory = folder.path() + "start";
    const process_result result = run_program_binary({c.argument}, "n", options);
    EXPECT_EQ(result.exit_code, 0) << c.argument;
    EXPECT_EQ(result.err, box(c.number, "open_for_reading \"" + real + c.shown + "\"", c.message))
        << c.argument;
  }
}

}  // namespace
