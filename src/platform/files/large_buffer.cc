#include "platform/files/large_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace platform {
namespace {

constexpr size_t large_page = size_t{2} << 20;

size_t round_up(size_t size, size_t unit) {
  return (size + unit - 1) / unit * unit;
}

}  // namespace

large_buffer::large_buffer(size_t size) : size_(size) {
  if (size == 0) return;
  // Whole large pages on a large-page boundary: map one page more and give
  // back the ends.
  mapped_ = round_up(size, large_page);
  void* area = ::mmap(nullptr, mapped_ + large_page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = round_up(start, large_page);
  if (aligned > start) ::munmap(area, aligned - start);
  ::munmap(reinterpret_cast<void*>(aligned + mapped_), start + large_page - aligned);
  bytes_ = reinterpret_cast<uint8_t*>(aligned);
  // Both are hints: without them the pages come one by one at first touch.
  ::madvise(bytes_, mapped_, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(bytes_, size_, MADV_POPULATE_WRITE);
#endif
}

large_buffer::~large_buffer() {
  release();
}

large_buffer::large_buffer(large_buffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

large_buffer& large_buffer::operator=(large_buffer&& other) noexcept {
  if (this != &other) {
    release();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void large_buffer::release() {
  if (bytes_) ::munmap(bytes_, mapped_);
  bytes_ = nullptr;
}

}  // namespace platform
