/*
 * Tests the two block encoders. encode_eight_bit must send each sample through the first table at
 * even positions and through the second at odd ones. encode_four_bit must pack each pair into one
 * byte with the earlier sample high, writing nothing past the last pair.
 */
#include "conversion/encode_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "conversion/mahoney_tables.h"

namespace {

// Every pair of samples, one after the other: 131072 positions.
std::vector<uint8_t> every_pair() {
  // The earlier sample goes at an even index and the later one at an odd index, so every ordered
  // byte pair meets the encoders once.
  std::vector<uint8_t> samples;
  for (int earlier = 0; earlier < 256; ++earlier) {
    for (int later = 0; later < 256; ++later) {
      samples.push_back(static_cast<uint8_t>(earlier));
      samples.push_back(static_cast<uint8_t>(later));
    }
  }
  return samples;
}

TEST(encode_block, eight_bit_takes_the_first_column_at_even_and_the_second_at_odd_positions) {
  const std::vector<uint8_t> samples = every_pair();
  eight_bit_pairs pairs;
  fill_pairs(pairs, mahoney_6581_64, mahoney_8580_256);
  std::vector<uint8_t> out(samples.size());

  encode_eight_bit(samples, pairs, out.data());

  for (size_t p = 0; p < samples.size(); ++p) {
    const conversion_table& column = p % 2 == 0 ? mahoney_6581_64 : mahoney_8580_256;
    ASSERT_EQ(out[p], column[samples[p]]) << "position " << p;
  }
}

TEST(encode_block, eight_bit_odd_last_sample_goes_through_the_first_column) {
  const std::vector<uint8_t> samples = {0x00, 0xFF, 0x80};
  eight_bit_pairs pairs;
  fill_pairs(pairs, linear_fpgasid, mahoney_6581_256);
  std::vector<uint8_t> out(4, 0x55);

  encode_eight_bit(samples, pairs, out.data());

  // Traced: 0x00 at position 0 gives linear_fpgasid[0] = 0x80, and 0xFF at position 1 goes through
  // the second table. The trailing 0x80 at position 2 gives linear_fpgasid[0x80] = 0x00, and the
  // fourth byte keeps its 0x55 fill.
  EXPECT_EQ(out, std::vector<uint8_t>({0x80, mahoney_6581_256[0xFF], 0x00, 0x55}));
}

TEST(encode_block, four_bit_puts_the_earlier_sample_in_the_high_nibble) {
  const std::vector<uint8_t> samples = every_pair();
  four_bit_pairs pairs;
  fill_pairs(pairs, nibble_table);
  std::vector<uint8_t> out(samples.size() / 2 + 1, 0x55);

  encode_four_bit(samples, pairs, out.data());

  for (size_t m = 0; m < samples.size() / 2; ++m) {
    const int expected = (samples[2 * m] & 0xF0) | (samples[2 * m + 1] >> 4);
    ASSERT_EQ(out[m], expected) << "pair " << m;
  }
  EXPECT_EQ(out.back(), 0x55);  // nothing written past the pairs
}

}  // namespace
