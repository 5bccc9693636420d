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

// The bytes a read of block k puts at the front of the read buffer: the
// file's, zero past its end.
byte_vector raw_block(const byte_vector& file, int64_t k) {
  byte_vector bytes(static_cast<size_t>(block), 0);
  for (int64_t i = 0; i < block; ++i) {
    const size_t at = static_cast<size_t>(header + block * k + i);
    if (at < file.size()) bytes[static_cast<size_t>(i)] = file[at];
  }
  return bytes;
}

// What the kernels must get: silence where the file has ended.
byte_vector silenced(byte_vector bytes, const byte_vector& file, int64_t k) {
  for (int64_t i = 0; i < block; ++i) {
    if (header + block * k + i >= static_cast<int64_t>(file.size())) {
      bytes[static_cast<size_t>(i)] = 128;
    }
  }
  return bytes;
}

struct bad_byte_case {
  const char* name;
  int64_t blocks;    // blocks the track asks for
  int64_t bad_byte;  // file offset of the bad sector's byte
  // The blocks whose own read (the whole read buffer from the block's start)
  // touches the bad byte; none when first_failed > last_failed.
  int64_t first_failed;
  int64_t last_failed;
};

class bad_sector : public testing::TestWithParam<bad_byte_case> {};

// A 100000-sample file: blocks 0 to 9 inside it, 10 and 11 past its end.
TEST_P(bad_sector,
       fails_each_block_whose_own_read_touches_it_and_that_block_repeats_the_last_read) {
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
  // What an earlier read left in the buffer.
  byte_vector read_buffer = varied(read_buffer_size, 99);
  const byte_vector earlier = byte_vector(read_buffer.begin(), read_buffer.begin() + block);

  byte_vector last_read = earlier;
  {
    block_reader reader(sys, read_buffer, handle, static_cast<int64_t>(file.size()));
    for (int64_t k = 0; k < c.blocks; ++k) {
      SCOPED_TRACE("block " + std::to_string(k));
      const size_t boxes_before = front.error_boxes().size();
      const bool fails = k >= c.first_failed && k <= c.last_failed;
      if (!fails) last_read = raw_block(file, k);
      const auto got = reader.block(k);
      EXPECT_EQ(byte_vector(got.begin(), got.end()), silenced(last_read, file, k));
      EXPECT_EQ(front.error_boxes().size(), boxes_before + (fails ? 1 : 0));
    }
  }
  EXPECT_EQ(byte_vector(read_buffer.begin(), read_buffer.begin() + block), last_read);
  for (const auto& box : front.error_boxes()) {
    EXPECT_EQ(box.title, "Unhandled Error #75");
    EXPECT_EQ(box.text, "read_at \"" + path + "\"\nPath/File access error\n\nContinue?");
  }
}

INSTANTIATE_TEST_SUITE_P(
    blocks, bad_sector,
    testing::Values(bad_byte_case{"none", 12, -1, 1, 0},
                    // Only block 0 reads byte 54: it converts what the buffer held before.
                    bad_byte_case{"in_block_0", 12, header + 10, 0, 0},
                    // Block 5 is the first of the second read buffer's worth, block 6 the
                    // second, block 9 the last; the reads from blocks 1 to 4 reach block 5.
                    bad_byte_case{"in_the_first_block_of_a_group", 12, header + 50123, 1, 5},
                    bad_byte_case{"in_the_second_block_of_a_group", 12, header + 65000, 2, 6},
                    bad_byte_case{"in_the_last_block_of_a_group", 12, header + 90500, 5, 9},
                    bad_byte_case{"at_the_end_of_the_file", 12, header + 99999, 5, 9},
                    // The track ends with a failed block: the buffer keeps block 1.
                    bad_byte_case{"track_ends_on_failed_blocks", 7, header + 65000, 2, 6},
                    // The read from block 1 reaches only to the end of block 5.
                    bad_byte_case{"just_past_the_read_of_block_1", 12, header + 60000, 2, 6}),
    [](const testing::TestParamInfo<bad_byte_case>& info) { return info.param.name; });

TEST(block_reader, an_input_that_is_not_open_is_silence_and_leaves_the_buffer_alone) {
  platform::memory_file_system files;
  platform::virtual_front_end front;
  platform::host sys(front, "", files);
  byte_vector read_buffer = varied(read_buffer_size, 5);
  const byte_vector before = read_buffer;
  {
    block_reader reader(sys, read_buffer, platform::no_file, 0);
    for (int64_t k = 0; k < 3; ++k) {
      const auto got = reader.block(k);
      EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 128; }));
    }
  }
  EXPECT_EQ(read_buffer, before);
  EXPECT_TRUE(front.error_boxes().empty());
}

}  // namespace
