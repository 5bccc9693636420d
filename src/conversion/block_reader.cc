#include "conversion/block_reader.h"

#include <algorithm>

namespace {

constexpr uint8_t silence = 128;  // the zero level of 8-bit PCM

}  // namespace

block_reader::block_reader(platform::host& sys, std::vector<uint8_t>& read_buffer,
                           platform::file_handle file, int64_t length)
    : sys_(sys),
      read_buffer_(read_buffer),
      file_(file),
      length_(length),
      ahead_(static_cast<size_t>(2 * window_size)),
      silenced_(static_cast<size_t>(block_size)) {}

block_reader::~block_reader() {
  keep_last_block();
}

std::span<const uint8_t> block_reader::block(int64_t k) {
  if (file_ == platform::no_file) {
    std::fill(silenced_.begin(), silenced_.end(), silence);
    return silenced_;
  }
  if (read_ahead_has(k)) {
    last_block_ = window_bytes(k / blocks_per_window) + (k % blocks_per_window) * block_size;
    return with_silence(last_block_, k);
  }
  return with_silence(read_alone(k), k);
}

// The block's own read would have gone through: the window holding the block
// was read, and so was the next one where that read reaches into it.
bool block_reader::read_ahead_has(int64_t k) {
  const int64_t m = k / blocks_per_window;
  if (!window_read(m)) return false;
  const int64_t own_read_end = data_offset + block_size * k + window_size;
  const int64_t window_end = data_offset + (m + 1) * window_size;
  if (own_read_end > window_end && length_ > window_end) return window_read(m + 1);
  return true;
}

bool block_reader::window_read(int64_t m) {
  window& w = windows_[static_cast<size_t>(m % 2)];
  // The slot a window takes never holds the last block read: by then a block
  // of the window before it was taken from there, or read alone.
  if (w.number != m) {
    w.number = m;
    w.read = sys_.read_into_spare(file_, data_offset + m * window_size,
                                  std::span<uint8_t>(ahead_.data() + (m % 2) * window_size,
                                                     static_cast<size_t>(window_size)));
  }
  return w.read;
}

const uint8_t* block_reader::window_bytes(int64_t m) const {
  return ahead_.data() + (m % 2) * window_size;
}

// As reading block by block does it; a failure is reported and leaves the
// read buffer holding the last block read.
const uint8_t* block_reader::read_alone(int64_t k) {
  keep_last_block();
  sys_.read_at(file_, data_offset + block_size * k, read_buffer_);
  return read_buffer_.data();
}

void block_reader::keep_last_block() {
  if (last_block_ == nullptr) return;
  std::copy_n(last_block_, block_size, read_buffer_.begin());
  last_block_ = nullptr;
}

std::span<const uint8_t> block_reader::with_silence(const uint8_t* raw, int64_t k) {
  const int64_t inside = std::clamp<int64_t>(length_ - data_offset - block_size * k, 0, block_size);
  if (inside == block_size) return std::span<const uint8_t>(raw, static_cast<size_t>(block_size));
  std::copy_n(raw, inside, silenced_.begin());
  std::fill(silenced_.begin() + inside, silenced_.end(), silence);
  return silenced_;
}
