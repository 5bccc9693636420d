/*
 * Checks that a large_buffer keeps every byte of its size, that a move hands over the same
 * mapping, and that size zero maps nothing.
 */
#include "platform/files/large_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace platform {
namespace {

// Sizes below, at and past the large page, and one not a multiple of any page.
TEST(large_buffer, holds_every_byte_of_its_size_and_moves_its_bytes) {
  // The sizes are one byte, one small page, one 2 MiB large page, and a size that is a multiple of
  // neither.
  for (const size_t size : {size_t{1}, size_t{4096}, size_t{2} << 20, size_t{16780000}}) {
    large_buffer first(size);
    ASSERT_NE(first.data(), nullptr);
    EXPECT_EQ(first.size(), size);
    // The pattern changes along with the page index, so a page that is missing or out of place
    // shows up as wrong bytes.
    for (size_t i = 0; i < size; ++i) first.data()[i] = static_cast<uint8_t>(i * 7 + i / 4093);
    uint8_t* const bytes = first.data();
    large_buffer second = std::move(first);
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(first.size(), 0u);
    // The move passes the pointer along unchanged and copies no bytes.
    ASSERT_EQ(second.data(), bytes);
    size_t wrong = 0;
    for (size_t i = 0; i < size; ++i) {
      wrong += second.data()[i] != static_cast<uint8_t>(i * 7 + i / 4093);
    }
    EXPECT_EQ(wrong, 0u) << size;
  }
}

TEST(large_buffer, an_empty_one_holds_nothing) {
  large_buffer empty(0);
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_EQ(empty.size(), 0u);
  large_buffer other(100);
  // Move-assigning the empty buffer first releases the 100-byte buffer, then takes over the null
  // pointer.
  other = std::move(empty);
  EXPECT_EQ(other.data(), nullptr);
}

}  // namespace
}  // namespace platform
