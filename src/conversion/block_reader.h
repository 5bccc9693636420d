#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/track_list.h"
#include "platform/host.h"

// The sample blocks of one track's input, each as reading it on its own gives
// it: one read of a whole read buffer from the block's start, whose first
// block is converted. A read that fails has no effect, so its block converts
// what the read buffer still holds: the last block read before it, of this
// track or an earlier one. Positions at or past the end of the file come as
// silence, so that the kernels never test positions against the file length.
//
// For speed the input is read a read buffer ahead at a time, without showing
// failures; a block whose own read would touch bytes that such a read could
// not get is read on its own through host::read_at, which reports it.
class block_reader {
 public:
  static constexpr int64_t block_size = 10000;  // sample positions per block
  static constexpr int64_t data_offset = 44;    // the first sample's file offset

  // `file` is no_file for an input that could not be opened: nothing is read
  // and every block is silence. `length` is the file's length as the
  // conversion knows it. The read buffer outlives the reader.
  block_reader(platform::host& sys, std::vector<uint8_t>& read_buffer, platform::file_handle file,
               int64_t length);
  // Leaves the first block of the read buffer as reading block by block
  // would; the rest of it is never converted again.
  ~block_reader();
  block_reader(const block_reader&) = delete;
  block_reader& operator=(const block_reader&) = delete;

  // Blocks are asked for in order, from 0; the bytes last until the next call.
  std::span<const uint8_t> block(int64_t k);

 private:
  static constexpr int64_t window_size = read_buffer_size;  // bytes read ahead at a time
  static constexpr int64_t blocks_per_window = window_size / block_size;
  static_assert(window_size % block_size == 0);

  struct window {
    int64_t number = -1;  // window m holds the file from data_offset + m x window_size
    bool read = false;    // read without failure
  };

  bool window_read(int64_t m);
  const uint8_t* window_bytes(int64_t m) const;
  bool read_ahead_has(int64_t k);
  const uint8_t* read_alone(int64_t k);
  void keep_last_block();
  std::span<const uint8_t> with_silence(const uint8_t* raw, int64_t k);

  platform::host& sys_;
  std::vector<uint8_t>& read_buffer_;
  platform::file_handle file_;
  int64_t length_;
  // Two windows: the one converted from, and the next one, whose read tells
  // whether the blocks' own reads, which reach into it, would go through.
  std::vector<uint8_t> ahead_;
  std::array<window, 2> windows_;
  // The last block read without failure, while it is in ahead_ and not yet
  // copied into the read buffer; null when the read buffer holds it.
  const uint8_t* last_block_ = nullptr;
  std::vector<uint8_t> silenced_;
};
