#include "conversion/block_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/memory_files.h"
#include "support/virtual_front_end.h"
#include "support/virtual_run.h"

namespace {

using byte_vector = std::vector<uint8_t>;

constexpr int64_t block = block_reader::block_size;
constexpr int64_t header = block_reader::data_offset;
const std::string path = "\\music\\track.wav";

byte_vector varied(size_t count, uint32_t seed) {
  byte_vector out(count);
  for (uint8_t& byte : out) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 23);
  }
  return out;
}

// What the kernels must get for block k: the file's bytes, silence where
// the file has ended, and silence throughout for a block that failed.
byte_vector expected_block(const byte_vector& file, int64_t k, bool failed) {
  byte_vector bytes(static_cast<size_t>(block), 128);
  if (failed) return bytes;
  for (int64_t i = 0; i < block; ++i) {
    const size_t at = static_cast<size_t>(header + block * k + i);
    if (at < file.size()) bytes[static_cast<size_t>(i)] = file[at];
  }
  return bytes;
}

struct bad_byte_case {
  const char* name;
  int64_t blocks;    // blocks the track asks for
  int64_t bad_byte;  // file offset of the bad sector's byte; -1 for none
  int64_t failed;    // the one block whose bytes hold it; -1 for none
};

class bad_sector : public testing::TestWithParam<bad_byte_case> {};

// A 100000-sample file: blocks 0 to 9 inside it, 10 and 11 past its end.
TEST_P(bad_sector, fails_only_the_block_whose_bytes_hold_it_with_one_box_and_silence) {
  const bad_byte_case& c = GetParam();
  const byte_vector file = varied(static_cast<size_t>(header + 100000), 1);
  platform::memory_file_system files;
  files.add_file(path, file);
  if (c.bad_byte >= 0) files.add_bad_bytes(path, c.bad_byte, 1);
  platform::virtual_front_end front;
  front.script_answers(std::vector<bool>(16, true));
  platform::host sys(front, "", files);
  platform::file_handle handle = platform::no_file;
  ASSERT_TRUE(sys.open_for_reading(path, handle));
  // What an earlier read left in the buffer must not come through.
  byte_vector read_buffer = varied(read_buffer_size, 99);

  block_reader reader(sys, read_buffer, handle, static_cast<int64_t>(file.size()), c.blocks);
  for (int64_t k = 0; k < c.blocks; ++k) {
    SCOPED_TRACE("block " + std::to_string(k));
    const size_t boxes_before = front.error_boxes().size();
    const auto got = reader.block(k);
    EXPECT_EQ(byte_vector(got.begin(), got.end()), expected_block(file, k, k == c.failed));
    EXPECT_EQ(front.error_boxes().size(), boxes_before + (k == c.failed ? 1 : 0));
  }
  for (const auto& box : front.error_boxes()) {
    EXPECT_EQ(box.title, "Unhandled Error #75");
    EXPECT_EQ(box.text, "read_at \"" + path + "\"\nPath/File access error\n\nContinue?");
  }
}

// Blocks 0 to 4 are read together, 5 to 9, then 10 and 11.
INSTANTIATE_TEST_SUITE_P(
    blocks, bad_sector,
    testing::Values(bad_byte_case{"none", 12, -1, -1},
                    bad_byte_case{"in_block_0", 12, header + 10, 0},
                    bad_byte_case{"in_the_first_block_of_a_group", 12, header + 50123, 5},
                    bad_byte_case{"in_the_second_block_of_a_group", 12, 65044, 6},
                    bad_byte_case{"in_the_last_block_of_a_group", 12, header + 90500, 9},
                    bad_byte_case{"at_the_end_of_the_file", 12, header + 99999, 9},
                    bad_byte_case{"first_byte_of_a_block", 12, header + 20000, 2},
                    // The track asks for blocks 0 to 6: a bad byte behind them costs nothing.
                    bad_byte_case{"past_the_blocks_the_track_asks_for", 7, header + 80000, -1}),
    [](const testing::TestParamInfo<bad_byte_case>& info) { return info.param.name; });

TEST(block_reader, an_input_that_is_not_open_is_silence_without_a_box) {
  platform::memory_file_system files;
  platform::virtual_front_end front;
  platform::host sys(front, "", files);
  byte_vector read_buffer = varied(read_buffer_size, 5);
  block_reader reader(sys, read_buffer, platform::no_file, 0, 3);
  for (int64_t k = 0; k < 3; ++k) {
    const auto got = reader.block(k);
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 128; }));
  }
  EXPECT_TRUE(front.error_boxes().empty());
}

}  // namespace
