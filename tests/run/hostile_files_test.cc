// Whole runs of the real program among files that are not what they seem:
// a link or a locked file under the image's name, a FIFO for an input, and
// a second run writing the same image at the same time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/expected_image.h"
#include "support/live_run.h"
#include "support/process_run.h"
#include "support/virtual_run.h"

namespace {

using test_support::byte_vector;
using test_support::live_run;
using test_support::planned_track;
using test_support::process_result;
using test_support::ramp;
using test_support::read_bytes;
using test_support::run_program_binary;
using test_support::scratch_folder;
using test_support::write_inputs;

// Format 1 and table 1 name the image ZELTORIN_6581.reu.
const std::string image_name = "ZELTORIN_6581.reu";
const std::string format_and_table = "11";
// Yes to every box (each write skipped after a failed open asks again), then the prompt.
const std::string yes_throughout(4000, 'y');

std::vector<planned_track> one_track() {
  return {{"one.wav", "one", 1, 15638, ramp(5000, 1), 8, "1", "1", {}}};
}

std::string box(const std::string& number, const std::string& place, const std::string& message) {
  return "Unhandled Error #" + number + "\n" + place + "\n" + message +
         "\n\nContinue?\nY / Enter = Yes      N = No\n";
}

size_t entries_in(const scratch_folder& folder) {
  const auto entries = std::filesystem::directory_iterator(folder.path());
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// The row under "Konvertieren beendet.", or a note that there is none.
std::string closing_line(const process_result& result) {
  const std::vector<std::string> rows = result.rows();
  const auto done = std::find(rows.begin(), rows.end(), "Konvertieren beendet.");
  return done == rows.end() || done + 1 == rows.end() ? "(no closing lines)" : *(done + 1);
}

TEST(hostile_files, a_link_under_the_image_name_is_refused_and_nothing_outside_it_changes) {
  for (const bool target_exists : {true, false}) {
    scratch_folder folder;
    scratch_folder elsewhere;
    std::vector<planned_track> tracks = one_track();
    const std::vector<std::string> arguments = write_inputs(folder, tracks);
    if (target_exists) elsewhere.write_file("victim", {1, 2, 3});
    const std::string image = folder.path() + image_name;
    ASSERT_EQ(symlink((elsewhere.path() + "victim").c_str(), image.c_str()), 0);

    const auto result = run_program_binary(arguments, format_and_table + yes_throughout);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(
        result.err.starts_with(box("70", "open_for_update \"" + image + "\"", "Permission denied")))
        << result.err.substr(0, 200);
    EXPECT_EQ(closing_line(result),
              "Die Datei " + image_name + " konnte nicht vollstaendig geschrieben werden !");
    struct stat info {};
    ASSERT_EQ(lstat(image.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(entries_in(folder), 2u);
    EXPECT_EQ(entries_in(elsewhere), target_exists ? 1u : 0u);
    if (target_exists) {
      EXPECT_EQ(elsewhere.read_file("victim"), (byte_vector{1, 2, 3}));
    }
  }
}

TEST(hostile_files, an_image_locked_by_another_run_is_refused_as_in_use_and_left_as_it_is) {
  scratch_folder folder;
  std::vector<planned_track> tracks = one_track();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  const byte_vector earlier(1000, 0xAB);
  folder.write_file(image_name, earlier);
  const std::string image = folder.path() + image_name;
  const int held = open(image.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const auto result = run_program_binary(arguments, format_and_table + "n");
  close(held);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err,
            box("70", "open_for_update \"" + image + "\" (in use)", "Permission denied"));
  EXPECT_EQ(folder.read_file(image_name), earlier);
}

// A run of two tracks that holds its image open while it waits in an error
// box: the second input vanishes between intake and conversion. `meanwhile`
// runs while it waits; the image is read once the run has ended.
void run_held_in_a_box(const scratch_folder& folder, const std::function<void()>& meanwhile,
                       byte_vector& image) {
  std::vector<planned_track> tracks = {
      {"one.wav", "one", 1, 15638, ramp(30000, 1), 8, "1", "1", {}},
      {"two.wav", "two", 1, 15638, ramp(20000, 3), 8, "1", "1", {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  live_run run(arguments);
  run.type(format_and_table.substr(0, 1));
  ASSERT_TRUE(run.wait_until_keys_taken());  // intake is over: the format menu took the key
  std::filesystem::remove(folder.path() + "two.wav");
  run.type(format_and_table.substr(1));
  ASSERT_TRUE(run.wait_for_message("Unhandled Error #53"));
  meanwhile();
  run.type("y\n");
  const process_result result = run.finish();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(closing_line(result),
            "Die Datei " + image_name + " kann nun mit ZELTORIN v03 abgespielt werden.");
  image = read_bytes(folder.path() + image_name);
}

TEST(hostile_files, a_second_run_on_the_same_image_is_refused_and_the_first_image_stays_whole) {
  scratch_folder alone;
  byte_vector lone_image;
  run_held_in_a_box(
      alone, [] {}, lone_image);

  scratch_folder shared;
  byte_vector first_image;
  process_result second;
  run_held_in_a_box(
      shared,
      [&] { second = run_program_binary({shared.path() + "one.wav"}, format_and_table + "n"); },
      first_image);

  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err, box("70", "open_for_update \"" + shared.path() + image_name + "\" (in use)",
                            "Permission denied"));
  ASSERT_EQ(first_image.size(), test_support::image_bytes);
  EXPECT_EQ(test_support::first_difference(first_image, lone_image), std::nullopt);
}

TEST(hostile_files, a_fifo_given_as_input_ends_the_run_at_once_with_error_75) {
  scratch_folder folder;
  const std::string input = folder.path() + "song.wav";
  ASSERT_EQ(mkfifo(input.c_str(), 0644), 0);
  test_support::process_options options;
  options.timeout_seconds = 10;  // a generous bound: a run that waits on the FIFO never ends

  const auto result = run_program_binary({input}, "n", options);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, box("75", "open_for_reading \"" + input + "\"", "Path/File access error"));
}

TEST(hostile_files, an_input_swapped_for_a_fifo_before_conversion_is_error_75_at_once) {
  scratch_folder folder;
  std::vector<planned_track> tracks = one_track();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  test_support::process_options options;
  options.timeout_seconds = 20;
  live_run run(arguments, options);
  run.type(format_and_table.substr(0, 1));
  ASSERT_TRUE(run.wait_until_keys_taken());
  std::filesystem::remove(arguments[0]);
  ASSERT_EQ(mkfifo(arguments[0].c_str(), 0644), 0);
  run.type(format_and_table.substr(1));

  ASSERT_TRUE(run.wait_for_message(
      box("75", "open_for_reading \"" + arguments[0] + "\"", "Path/File access error")));
  run.type("y\n");
  const process_result result = run.finish();

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(closing_line(result),
            "Die Datei " + image_name + " kann nun mit ZELTORIN v03 abgespielt werden.");
}

}  // namespace
