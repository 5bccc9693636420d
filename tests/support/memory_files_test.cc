/*
 * Tests that memory_file_system reads and writes as a file would, and that each failure it can be
 * made to give shows up as planned. Each test builds its own file system, adds files under the
 * folder "\music\" or other folders, opens handles and checks the results and the stored bytes.
 * They cover zero-filled reads past the end, growth on writes, errors for missing files and
 * folders and for closed handles, planned failures with skip and times, and bad byte ranges with
 * both read_at and read_into_spare.
 */
#include "support/memory_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platform {
namespace {

using byte_vector = std::vector<uint8_t>;

const std::string folder = "\\music\\";

TEST(memory_files, behave_as_the_converter_expects_files_to) {
  memory_file_system files;
  files.add_file(folder + "f.bin", {1, 2, 3, 4, 5, 6});
  file_handle handle = no_file;
  ASSERT_FALSE(files.open_for_update(folder + "f.bin", handle));
  std::array<uint8_t, 5> buffer{9, 9, 9, 9, 9};
  // Three bytes exist from offset 3, so the last two of the buffer's nines become zeros.
  ASSERT_FALSE(files.read_at(handle, 3, buffer));
  EXPECT_EQ(buffer, (std::array<uint8_t, 5>{4, 5, 6, 0, 0}));
  // Starting past the end reads nothing, so the whole buffer is zeroed.
  ASSERT_FALSE(files.read_at(handle, 100, buffer));
  EXPECT_EQ(buffer, (std::array<uint8_t, 5>{}));
  const std::array<uint8_t, 2> bytes{7, 8};
  // Overwrites bytes 1 and 2 in place.
  ASSERT_FALSE(files.write_at(handle, 1, bytes));
  // Starts beyond the 6-byte end, so the file grows to 10 with zeros at 6 and 7.
  ASSERT_FALSE(files.write_at(handle, 8, bytes));
  int64_t length = 0;
  ASSERT_FALSE(files.file_length(handle, length));
  EXPECT_EQ(length, 10);
  EXPECT_TRUE(files.is_open(folder + "f.bin"));
  ASSERT_FALSE(files.close_file(handle));
  EXPECT_FALSE(files.is_open(folder + "f.bin"));
  EXPECT_EQ(files.bytes(folder + "f.bin"), (byte_vector{1, 7, 8, 4, 5, 6, 0, 0, 7, 8}));
}

TEST(memory_files, missing_files_folders_and_closed_handles_give_their_errors) {
  memory_file_system files;
  // Given without its trailing backslash, which add_folder adds.
  files.add_folder("\\empty");
  file_handle handle = no_file;
  EXPECT_EQ(files.open_for_reading("\\empty\\a.wav", handle)->number, error_number::file_not_found);
  EXPECT_EQ(files.open_for_reading("\\none\\a.wav", handle)->number, error_number::path_not_found);
  EXPECT_EQ(files.open_for_update("\\none\\a.reu", handle)->number, error_number::path_not_found);
  EXPECT_FALSE(files.exists("\\empty\\a.wav"));
  EXPECT_FALSE(files.exists("\\none\\a.reu"));
  // Update creates a missing file in an existing folder; reading never does.
  ASSERT_FALSE(files.open_for_update("\\empty\\a.reu", handle));
  EXPECT_TRUE(files.exists("\\empty\\a.reu"));
  // The handle now names a closed entry, so write_at fails with bad_file_name_or_number.
  files.close_all();
  std::array<uint8_t, 1> byte{};
  EXPECT_EQ(files.write_at(handle, 0, byte)->number, error_number::bad_file_name_or_number);
  EXPECT_FALSE(files.close_file(handle));  // left alone
}

TEST(memory_files, a_file_opened_for_reading_refuses_writes_with_error_75) {
  memory_file_system files;
  files.add_file(folder + "in.wav", {1, 2});
  file_handle handle = no_file;
  ASSERT_FALSE(files.open_for_reading(folder + "in.wav", handle));
  const std::array<uint8_t, 1> byte{0};
  const auto failure = files.write_at(handle, 0, byte);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number, error_number::path_file_access_error);
  EXPECT_EQ(files.bytes(folder + "in.wav"), (byte_vector{1, 2}));
}

TEST(memory_files, a_planned_failure_comes_after_the_calls_it_skips_and_has_no_effect) {
  memory_file_system files;
  const std::string image = folder + "ZELTORIN.reu";
  files.add_folder(folder);
  // Skip 1 and times 2: the first write passes, the next two fail and the fourth passes.
  files.plan_failure({.operation = file_operation::write,
                      .path = image,
                      .number = error_number::path_file_access_error,
                      .skip = 1,
                      .times = 2});
  file_handle handle = no_file;
  ASSERT_FALSE(files.open_for_update(image, handle));
  const std::array<uint8_t, 1> byte{5};
  std::vector<bool> failed;
  for (int64_t offset = 0; offset < 4; ++offset) {
    failed.push_back(files.write_at(handle, offset, byte).has_value());
  }
  EXPECT_EQ(failed, (std::vector<bool>{false, true, true, false}));
  // Failed writes change nothing. The write at offset 3 grows the 1-byte file to 4 and fills bytes
  // 1 and 2 with zeros.
  EXPECT_EQ(files.bytes(image), (byte_vector{5, 0, 0, 5}));
  // Both failing calls are spent, so no failure remains.
  const auto failure = files.write_at(handle, 0, byte);  // the plan is used up
  EXPECT_FALSE(failure);
}

TEST(memory_files, every_operation_can_fail_with_a_chosen_error_naming_its_place) {
  struct operation_case {
    file_operation operation;
    const char* place;
  };
  const std::string path = folder + "a.wav";
  // zero_fill is not among these operations.
  for (const operation_case c : {operation_case{file_operation::open, "open_for_update"},
                                 operation_case{file_operation::read, "read_at"},
                                 operation_case{file_operation::write, "write_at"},
                                 operation_case{file_operation::length, "file_length"},
                                 operation_case{file_operation::close, "close_file"}}) {
    for (const error_number number :
         {error_number::permission_denied, error_number::path_file_access_error}) {
      memory_file_system files;
      files.add_file(path, {1, 2, 3});
      files.plan_failure({.operation = c.operation,
                          .path = path,
                          .number = number,
                          .times = planned_failure::every_time});
      file_handle handle = no_file;
      std::array<uint8_t, 2> buffer{};
      int64_t length = 0;
      // Each step runs only if the ones before it succeeded, so the chain stops at the planned
      // failure.
      std::optional<file_failure> failure = files.open_for_update(path, handle);
      if (!failure) failure = files.read_at(handle, 0, buffer);
      if (!failure) failure = files.write_at(handle, 0, buffer);
      if (!failure) failure = files.file_length(handle, length);
      if (!failure) failure = files.close_file(handle);
      ASSERT_TRUE(failure) << c.place;
      EXPECT_EQ(failure->number, number) << c.place;
      // The place is the operation's name, a space and the path in double quotes.
      EXPECT_EQ(failure->place, std::string(c.place) + " \"" + path + "\"");
      // A failed close has closed the file all the same.
      EXPECT_EQ(files.is_open(path),
                c.operation != file_operation::close && c.operation != file_operation::open);
      EXPECT_EQ(files.bytes(path), (byte_vector{1, 2, 3})) << c.place;
    }
  }
}

TEST(memory_files, a_read_open_can_fail_as_well) {
  memory_file_system files;
  files.add_file(folder + "fifo.wav", {});
  // Given by position, so skip is 0 and times is 1: the first open fails.
  files.plan_failure(
      {file_operation::open, folder + "fifo.wav", error_number::path_file_access_error});
  file_handle handle = no_file;
  const auto failure = files.open_for_reading(folder + "fifo.wav", handle);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number, error_number::path_file_access_error);
  EXPECT_EQ(failure->place, "open_for_reading \"\\music\\fifo.wav\"");
  EXPECT_EQ(handle, no_file);
}

TEST(memory_files, a_bad_sector_fails_every_read_that_touches_it_and_no_other) {
  memory_file_system files;
  files.add_file(folder + "f.bin", {1, 2, 3, 4, 5, 6, 7, 8});
  // The file's bytes are their index plus one, so bytes 4 and 5 hold the values 5 and 6.
  files.add_bad_bytes(folder + "f.bin", 4, 2);  // bytes 4 and 5
  file_handle handle = no_file;
  ASSERT_FALSE(files.open_for_reading(folder + "f.bin", handle));
  struct read_case {
    int64_t offset;
    size_t length;
    bool fails;
  };
  // In order: ends just before byte 4; reaches byte 4; starts at byte 5; covers bytes 2 to 7 once
  // the read is cut to the file's end; starts after the bad bytes.
  for (const read_case c : {read_case{0, 4, false}, read_case{0, 5, true}, read_case{5, 1, true},
                            read_case{2, 100, true}, read_case{6, 100, false}}) {
    SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.length));
    byte_vector kept(c.length, 9);
    const auto failure = files.read_at(handle, c.offset, kept);
    EXPECT_EQ(failure.has_value(), c.fails);
    byte_vector spare(c.length, 9);
    EXPECT_EQ(files.read_into_spare(handle, c.offset, spare).has_value(), c.fails);
    if (!c.fails) continue;
    EXPECT_EQ(failure->number, error_number::path_file_access_error);
    EXPECT_EQ(kept, byte_vector(c.length, 9));  // no effect
    // A spare buffer got what came before the bad byte, as a real read gives it.
    const size_t before = static_cast<size_t>(std::max<int64_t>(4 - c.offset, 0));
    for (size_t i = 0; i < before; ++i) EXPECT_EQ(spare[i], c.offset + 1 + i);
  }
}

}  // namespace
}  // namespace platform
