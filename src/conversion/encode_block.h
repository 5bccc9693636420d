#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The inner loops of the track conversion, kept apart from the screen and the
// files so that they can be measured on their own. The kernels look up two
// input samples at a time in a table of all 65536 sample pairs, built once
// per track from the sample table: half the lookups of one per sample, and
// the same bytes.

// One column of the sample table as output bytes, indexed by the input sample.
using byte_column = std::array<uint8_t, 256>;

// The column's entries as bytes. The loaded tables only ever hold whole
// numbers from 0 to 255, so rounding to nearest leaves every entry unchanged.
byte_column column_bytes(const std::array<float, 256>& entries);

// For 8 bits: the two output bytes of each pair of input samples, the first
// through `first`, the second through `second`, indexed and stored as the
// pair lies in memory. Mono tracks pass column 0 twice; stereo tracks
// column 0 and column 1, so the left sample (first of a pair) takes column 0.
struct eight_bit_pairs {
  std::vector<uint16_t> bytes = std::vector<uint16_t>(65536);
  byte_column first{};
};
void fill_pairs(eight_bit_pairs& pairs, const byte_column& first, const byte_column& second);

// One output byte per position. With a mono table this is the 8-bit mono
// encoding, with a stereo one the 8-bit stereo encoding. `out` has room for
// samples.size() bytes; an odd last sample goes through the first column.
void encode_eight_bit(std::span<const uint8_t> samples, const eight_bit_pairs& pairs, uint8_t* out);

// For 4 bits: the output byte of each pair, 16 x column 0 of the earlier
// sample plus column 0 of the later one. The 4-bit table holds 0 to 15, so the
// byte is the two nibbles, the earlier sample's in the high half.
struct four_bit_pairs {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(65536);
};
void fill_pairs(four_bit_pairs& pairs, const byte_column& column_0);

// One output byte per pair of samples. `out` has room for samples.size() / 2
// bytes; an odd last sample is ignored.
void encode_four_bit(std::span<const uint8_t> samples, const four_bit_pairs& pairs, uint8_t* out);
