/*
 * Turns sample-table columns into pair tables and encodes blocks with them. Each kernel reads two
 * adjacent samples as one 16-bit index through memcpy, and pair_of splits an index the same way,
 * so tables and kernels agree on whatever byte order the machine uses.
 */
#include "conversion/encode_block.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t pair_count = 65536;

// The two samples whose bytes, read as they lie in memory, give `index`.
std::array<uint8_t, 2> pair_of(uint32_t index) {
  const auto value = static_cast<uint16_t>(index);
  std::array<uint8_t, 2> pair;
  std::memcpy(pair.data(), &value, sizeof value);
  return pair;
}

}  // namespace

byte_column column_bytes(const std::array<float, 256>& entries) {
  byte_column bytes{};
  for (size_t i = 0; i < entries.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(std::lrint(entries[i]));
  }
  return bytes;
}

void fill_pairs(eight_bit_pairs& pairs, const byte_column& first, const byte_column& second) {
  pairs.first = first;
  for (uint32_t index = 0; index < pair_count; ++index) {
    const auto [earlier, later] = pair_of(index);
    const uint8_t out[2] = {first[earlier], second[later]};
    // Copying the two bytes in order means the kernel's copy of this entry writes the earlier
    // sample's output byte first.
    std::memcpy(&pairs.bytes[index], out, sizeof out);
  }
}

void encode_eight_bit(std::span<const uint8_t> samples, const eight_bit_pairs& pairs,
                      uint8_t* out) {
  const uint8_t* in = samples.data();
  const uint16_t* table = pairs.bytes.data();
  const size_t count = samples.size();
  size_t p = 0;
  // Pairs run while two samples remain: for 5 samples p takes 0 and 2, then stops at 4 for the odd
  // tail.
  for (; p + 2 <= count; p += 2) {
    uint16_t index;
    std::memcpy(&index, in + p, sizeof index);
    std::memcpy(out + p, &table[index], sizeof index);
  }
  if (p < count) out[p] = pairs.first[in[p]];
}

void fill_pairs(four_bit_pairs& pairs, const byte_column& column_0) {
  for (uint32_t index = 0; index < pair_count; ++index) {
    const auto [earlier, later] = pair_of(index);
    pairs.bytes[index] = static_cast<uint8_t>(16 * column_0[earlier] + column_0[later]);
  }
}

void encode_four_bit(std::span<const uint8_t> samples, const four_bit_pairs& pairs, uint8_t* out) {
  const uint8_t* in = samples.data();
  const uint8_t* table = pairs.bytes.data();
  // A 10000-position block gives 5000 pairs, hence 5000 output bytes.
  const size_t pair_total = samples.size() / 2;
  for (size_t m = 0; m < pair_total; ++m) {
    uint16_t index;
    std::memcpy(&index, in + 2 * m, sizeof index);
    out[m] = table[index];
  }
}
