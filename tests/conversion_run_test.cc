// Whole runs of the real program through the pipe front end: keys on
// standard input, error boxes on standard error, the last screen on standard
// output. The images are checked against bytes worked out by the tests alone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/process_run.h"
#include "support/traced_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::byte_vector;
using test_support::expected_image;
using test_support::first_difference;
using test_support::image_bytes;
using test_support::planned_track;
using test_support::process_options;
using test_support::ramp;
using test_support::read_bytes;
using test_support::run_program_binary;
using test_support::scratch_folder;
using test_support::three_track_keys;
using test_support::three_tracks;
using test_support::write_inputs;

TEST(conversion_run, whole_run_writes_the_image_byte_for_byte_and_the_closing_lines) {
  scratch_folder folder;
  std::vector<planned_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);

  const auto result = run_program_binary(arguments, three_track_keys);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581+8580.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(first_difference(image, expected_image(tracks, tracks.size())), std::nullopt);
  const std::vector<std::string> rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[17], "konvertiere Track 1 ...  30001 Bytes konvertiert");
  EXPECT_EQ(rows[18], "konvertiere Track 2 ...  20000 Bytes konvertiert");
  EXPECT_EQ(rows[19], "konvertiere Track 3 ...  7501 Bytes konvertiert");
  EXPECT_EQ(rows[20], "");
  EXPECT_EQ(rows[21], "Konvertieren beendet.");
  EXPECT_EQ(rows[22],
            "Die Datei ZELTORIN_6581+8580.reu kann nun mit ZELTORIN v03 abgespielt werden.");
  EXPECT_EQ(rows[24], "Press any key to continue");
}

TEST(conversion_run, closing_the_window_mid_conversion_keeps_header_finished_tracks_and_zeros) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call watch reads x86-64 registers";
#endif
  scratch_folder folder;
  scratch_folder elsewhere;
  std::vector<planned_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);

  // The first write into the data area is track 1's; the window closes right after it.
  const auto result =
      test_support::run_until_write_at(arguments, three_track_keys, 704, elsewhere.path());

  if (!result.traced) GTEST_SKIP() << "this system does not let a test trace the program";
  ASSERT_TRUE(result.terminated_after_write);
  EXPECT_EQ(result.exit_code, 0);
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581+8580.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(first_difference(image, expected_image(tracks, 1)), std::nullopt);
  EXPECT_EQ(result.out.find("Konvertieren beendet."), std::string::npos);
}

// Nobody but root may write there, the folder's owner included; everyone may read.
void make_read_only(const scratch_folder& folder) {
  chmod(folder.path().c_str(), 0555);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    chmod(entry.path().c_str(), 0644);
  }
}

bool holds_only(const scratch_folder& folder, size_t count) {
  const auto files = std::filesystem::directory_iterator(folder.path());
  return static_cast<size_t>(std::distance(begin(files), end(files))) == count;
}

TEST(conversion_run, output_folder_without_write_permission_reports_and_no_ends_the_run) {
  scratch_folder folder;
  scratch_folder elsewhere;
  std::vector<planned_track> tracks = {
      {"one.wav", "one", 1, 15638, ramp(5000, 1), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  make_read_only(folder);
  chmod(elsewhere.path().c_str(), 0777);
  process_options options;
  options.as_nobody = true;
  options.working_directory = elsewhere.path();

  // Format 1, table 1, then No in the error box.
  const auto result = run_program_binary(arguments, "11n", options);
  chmod(folder.path().c_str(), 0755);  // so that the folder can be removed

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.signal, 0);
  const bool refused = result.err.starts_with("Unhandled Error #70\n") ||
                       result.err.starts_with("Unhandled Error #75\n");
  EXPECT_TRUE(refused) << result.err;
  EXPECT_EQ(result.err.find("Unhandled Error #", 1), std::string::npos) << result.err;
  EXPECT_TRUE(holds_only(folder, 1));
  EXPECT_TRUE(holds_only(elsewhere, 0));
  EXPECT_EQ(read_bytes(folder.path() + "one.wav"), tracks[0].file);
}

TEST(conversion_run, failing_writes_are_reported_as_error_75_and_yes_goes_on) {
  scratch_folder folder;
  std::vector<planned_track> tracks = {
      {"big.wav", "big", 1, 15638, ramp(2000000, 1), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  process_options options;
  options.file_size_limit = 1 << 20;

  // Format 1, table 1, Yes to the zero image and Yes to the track's data, then the prompt.
  const auto result = run_program_binary(arguments, "11yy\n", options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.signal, 0);
  const std::string box = "Unhandled Error #75\n";
  const size_t first = result.err.find(box);
  ASSERT_NE(first, std::string::npos) << result.err;
  EXPECT_NE(result.err.find(box, first + 1), std::string::npos) << result.err;
  const std::vector<std::string> rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  const auto done = std::find(rows.begin(), rows.end(), "Konvertieren beendet.");
  ASSERT_NE(done, rows.end());
  ASSERT_NE(done + 1, rows.end());
  // The image was not written in full, so it is not called playable.
  EXPECT_EQ(*(done + 1),
            "Die Datei ZELTORIN_6581.reu konnte nicht vollstaendig geschrieben werden !");
  // What fits under the limit is there: the whole header.
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581.reu");
  ASSERT_GE(image.size(), 704u);
  const byte_vector expected = expected_image(tracks, 0);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 704, image.begin()));
}

// Per-track answers: the mono track takes format 1 with table 2, the stereo
// track format 5 (the 8580 table on the left channel, the 6581 table on the
// right) with table 3. The first title runs past the title width, so all 29
// screen codes of its record come from the name.
TEST(conversion_run, per_track_format_5_for_a_stereo_track_and_a_title_filling_the_width) {
  scratch_folder folder;
  std::vector<planned_track> tracks = {
      {"07 Pimbrask_Overture-Reprise_Final.wav",
       "Pimbrask_Overture-Reprise_Fin",
       1,
       11728,
       ramp(3001, 7),
       8,
       "1",
       "2",
       {}},
      {"Duet.wav", "Duet", 2, 11728, ramp(4000, 3), 8, "5", "3", {}},
  };
  const std::vector<std::string> arguments = write_inputs(folder, tracks);

  const auto result = run_program_binary(arguments, "61253\n");

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_EQ(image[256 + 28], 14);         // the 29th character, "n"
  EXPECT_EQ(image[256 + 32 + 29], 0x59);  // PAL, stereo, format 5
  EXPECT_EQ(first_difference(image, expected_image(tracks, tracks.size())), std::nullopt);
}

}  // namespace
