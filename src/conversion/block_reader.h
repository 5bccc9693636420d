#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/track_list.h"
#include "platform/host.h"

// The sample blocks of one track's input. For speed the input is read a read
// buffer of blocks at a time, without showing a failure; where such a read
// fails, its blocks are read again one by one, each only its own bytes,
// through host::read_at, which shows the box. So a bad spot in the file costs
// only the block whose bytes hold it, with one box while that block's count
// is on the screen, and that block is silence. Every position at or past the
// end of the file is silence too, so that the kernels never test positions
// against the file length.
class block_reader {
 public:
  static constexpr int64_t block_size = 10000;  // sample positions per block
  static constexpr int64_t data_offset = 44;    // the first sample's file offset

  // `file` is no_file for an input that could not be opened: nothing is read
  // and every block is silence. `length` is the file's length as the
  // conversion knows it; `blocks` how many blocks the track asks for. The
  // read buffer outlives the reader.
  block_reader(platform::host& sys, std::vector<uint8_t>& read_buffer, platform::file_handle file,
               int64_t length, int64_t blocks);

  // Blocks are asked for in order, from 0; the bytes last until the next call.
  std::span<const uint8_t> block(int64_t k);

 private:
  static constexpr int64_t blocks_per_read = read_buffer_size / block_size;
  static_assert(read_buffer_size % block_size == 0);

  std::span<uint8_t> place_of(int64_t k);
  bool read_group(int64_t group);
  bool read_alone(int64_t k);
  void silence_past_the_end(int64_t k, bool read);

  platform::host& sys_;
  std::vector<uint8_t>& buffer_;
  platform::file_handle file_;
  int64_t length_;
  int64_t blocks_;
  int64_t group_ = -1;       // the group of blocks the buffer holds
  bool group_read_ = false;  // and whether it came in whole
};
