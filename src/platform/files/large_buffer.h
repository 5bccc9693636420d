#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Memory for a large block of bytes that is filled once and written out, such
// as a whole track before its write. It is taken in large pages where the
// system gives them, and backed in one go before use, so that filling it does
// not stop at every small page. Throws std::bad_alloc when there is no memory.
class large_buffer {
 public:
  large_buffer() = default;
  explicit large_buffer(size_t size);
  ~large_buffer();
  large_buffer(large_buffer&& other) noexcept;
  large_buffer& operator=(large_buffer&& other) noexcept;
  large_buffer(const large_buffer&) = delete;
  large_buffer& operator=(const large_buffer&) = delete;

  uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  void release();

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace platform
