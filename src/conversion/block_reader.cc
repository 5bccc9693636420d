#include "conversion/block_reader.h"

#include <algorithm>

namespace {

constexpr uint8_t silence = 128;  // the zero level of 8-bit PCM

}  // namespace

block_reader::block_reader(platform::host& sys, std::vector<uint8_t>& read_buffer,
                           platform::file_handle file, int64_t length, int64_t blocks)
    : sys_(sys), buffer_(read_buffer), file_(file), length_(length), blocks_(blocks) {}

std::span<const uint8_t> block_reader::block(int64_t k) {
  const int64_t group = k / blocks_per_read;
  if (group != group_) {
    group_ = group;
    group_read_ = read_group(group);
  }
  // A group that failed costs only the blocks that fail on their own.
  const bool read = group_read_ || read_alone(k);
  silence_past_the_end(k, read);
  return place_of(k);
}

std::span<uint8_t> block_reader::place_of(int64_t k) {
  return std::span<uint8_t>(buffer_).subspan(
      static_cast<size_t>((k % blocks_per_read) * block_size), static_cast<size_t>(block_size));
}

// The group's blocks that the track asks for, quietly: a failure is reported
// only when its blocks are read alone.
bool block_reader::read_group(int64_t group) {
  if (file_ == platform::no_file) return false;
  const int64_t first = group * blocks_per_read;
  const int64_t count = std::min(blocks_per_read, blocks_ - first);
  return sys_.read_into_spare(
      file_, data_offset + first * block_size,
      std::span<uint8_t>(buffer_).first(static_cast<size_t>(count * block_size)));
}

bool block_reader::read_alone(int64_t k) {
  if (file_ == platform::no_file) return false;
  return sys_.read_at(file_, data_offset + k * block_size, place_of(k));
}

// A block that could not be read is silence as a whole.
void block_reader::silence_past_the_end(int64_t k, bool read) {
  const int64_t inside =
      read ? std::clamp<int64_t>(length_ - data_offset - block_size * k, 0, block_size) : 0;
  const std::span<uint8_t> bytes = place_of(k);
  std::fill(bytes.begin() + inside, bytes.end(), silence);
}
